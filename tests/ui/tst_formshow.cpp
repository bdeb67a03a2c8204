// Finding the data file when the welcome window is shown: the remembered
// location, the open dialog, the first run, and a settings file that
// refuses the write.

#include "common/datafilepath.h"
#include "objdata/gameplaces.h"
#include "fakedialogs.h"
#include "objdata/datafilelocation.h"
#include "settings/cvtkini.h"
#include "support/testfiles.h"
#include "ui/qt/application.h"
#include "ui/qt/cvtk1.h"
#include "ui/qt/cvtk2.h"
#include "ui/qt/termination.h"
#include "ui/qt/widgets/simplelabel.h"

#include <QComboBox>
#include <QListView>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// $GAME: the game's directory, $CWD: the current directory, $INI: the
// settings file; all fresh for each row.
struct Paths {
    QString game, cwd, ini;
    QString expand(QString s) const
    {
        return s.replace("$GAME", game).replace("$CWD", cwd).replace("$INI", ini);
    }
};

void createAll(const QString& dir, const QStringList& names)
{
    for (const QString& name : names) {
        const QString path = dir + "/" + name;
        if (name.endsWith('/')) {
            QVERIFY(QDir().mkpath(path));
        } else {
            QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
            cvt::test::writeBytes(QFile::encodeName(path).toStdString(), "data");
            // Read-only, as a game installed from a CD leaves it.
            QVERIFY(::chmod(QFile::encodeName(path).constData(), 0444) == 0);
        }
    }
}

mode_t modeOf(const QString& path)
{
    struct stat st {};
    ::stat(QFile::encodeName(path).constData(), &st);
    return st.st_mode;
}

}  // namespace

class FormShowTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        cvt::DataFilePath.clear();
        cvt::ui::resetTerminationRequest();
        savedCwd_ = QDir::currentPath();
    }
    void cleanup() { QDir::setCurrent(savedCwd_); }

    void locate_data()
    {
        QTest::addColumn<QString>("stored");      // startdir before; "-" for none
        QTest::addColumn<QStringList>("gameFiles");
        QTest::addColumn<QStringList>("cwdFiles");
        QTest::addColumn<QString>("answer");      // the dialog's pick; "" cancels
        QTest::addColumn<bool>("iniWritable");
        QTest::addColumn<bool>("dialogShown");
        QTest::addColumn<QString>("dataFilePath");
        QTest::addColumn<QString>("storedAfter");
        QTest::addColumn<bool>("ends");
        QTest::addColumn<QString>("error");

        const QStringList game{"objdat.dat"};
        const QStringList none;
        QTest::newRow("stored directory holds the file: no dialog")
            << "$GAME/objdat.dat" << game << none << "" << true
            << false << "$GAME/objdat.dat" << "$GAME/objdat.dat" << false << "";
        QTest::newRow("upper-case OBJDAT.DAT counts as the file")
            << "$GAME/OBJDAT.DAT" << QStringList{"OBJDAT.DAT"} << none << "" << true
            << false << "$GAME/OBJDAT.DAT" << "$GAME/OBJDAT.DAT" << false << "";
        QTest::newRow("stored name of another file beside objdat.dat is edited")
            << "$GAME/copydat.dat" << QStringList{"objdat.dat", "copydat.dat"} << none << ""
            << true << false << "$GAME/copydat.dat" << "$GAME/copydat.dat" << false << "";
        QTest::newRow("a directory named objdat.dat is no file: dialog, pick")
            << "$GAME/objdat.dat" << QStringList{"objdat.dat/", "x/objdat.dat"} << none
            << "$GAME/x/objdat.dat" << true << true << "$GAME/x/objdat.dat"
            << "$GAME/x/objdat.dat" << false << "";
        QTest::newRow("file moved away: dialog, pick is stored")
            << "$CWD/old/objdat.dat" << game << none << "$GAME/objdat.dat" << true
            << true << "$GAME/objdat.dat" << "$GAME/objdat.dat" << false << "";
        QTest::newRow("file moved away: cancel ends, remaining steps run")
            << "$CWD/old/objdat.dat" << game << none << "" << true
            << true << "$CWD/old/objdat.dat" << "$CWD/old/objdat.dat" << true << "";
        QTest::newRow("picked name that does not exist is stored all the same")
            << "$CWD/old/objdat.dat" << none << none << "$GAME/typed.dat" << true
            << true << "$GAME/typed.dat" << "$GAME/typed.dat" << false << "";
        QTest::newRow("first run in the game's directory: its file, stored")
            << "-" << none << QStringList{"OBJDAT.DAT"} << "" << true
            << false << "$CWD/OBJDAT.DAT" << "$CWD/OBJDAT.DAT" << false << "";
        QTest::newRow("first run elsewhere: dialog, pick is stored")
            << "-" << game << none << "$GAME/objdat.dat" << true
            << true << "$GAME/objdat.dat" << "$GAME/objdat.dat" << false << "";
        QTest::newRow("first run elsewhere, cancel: no data file, ends")
            << "-" << none << none << "" << true << true << "" << "" << true << "";
        QTest::newRow("refused write after a pick: error box, nothing chosen")
            << "-" << game << none << "$GAME/objdat.dat" << false
            << true << "" << "" << false << "Unable to write to $INI.";
        QTest::newRow("refused write on a first run: error box, nothing chosen")
            << "-" << none << QStringList{"objdat.dat"} << "" << false
            << false << "" << "" << false << "Unable to write to $INI.";
    }

    void locate()
    {
        QFETCH(QString, stored);
        QFETCH(QStringList, gameFiles);
        QFETCH(QStringList, cwdFiles);
        QFETCH(QString, answer);
        QFETCH(bool, iniWritable);
        QFETCH(bool, dialogShown);
        QFETCH(QString, dataFilePath);
        QFETCH(QString, storedAfter);
        QFETCH(bool, ends);
        QFETCH(QString, error);

        cvt::test::TempDir root;
        const QString base = QString::fromStdString(root.path());
        QVERIFY(QDir().mkpath(base + "/game") && QDir().mkpath(base + "/cwd"));
        // A settings file in a directory that does not exist cannot be
        // written, for root as well.
        const QString settingsDir = iniWritable ? base : base + "/missing";
        Paths paths{base + "/game", base + "/cwd", settingsDir + "/cvtk.INI"};
        createAll(paths.game, gameFiles);
        createAll(paths.cwd, cwdFiles);
        QVERIFY(QDir::setCurrent(paths.cwd));

        const cvt::IniStore ini(paths.ini.toStdString());
        if (stored != "-")
            ini.writeString("settings", "startdir", paths.expand(stored).toStdString());

        cvt::test::FakeDialogs dialogs;
        if (!answer.isEmpty())
            dialogs.nextFile = paths.expand(answer);
        cvt::ui::setHintsEnabled(false);

        TForm1 form1(ini);
        TForm2 form2(form1.cvtkini);
        form1.setMainWindow(&form2);
        form1.show();
        QCoreApplication::sendPostedEvents();  // FormShow runs once it is shown

        QCOMPARE(dialogs.openCount, dialogShown ? 1 : 0);
        QCOMPARE(QString::fromStdString(cvt::DataFilePath), paths.expand(dataFilePath));
        QCOMPARE(QString::fromStdString(ini.readString("settings", "startdir", "")),
                 paths.expand(storedAfter));
        QCOMPARE(cvt::ui::terminationRequested(), ends);
        QCOMPARE(dialogs.errors, error.isEmpty() ? QStringList() : QStringList{paths.expand(error)});
        QCOMPARE(form2.SL1->text(),
                 dataFilePath.isEmpty() ? QString("Directory in use") : paths.expand(dataFilePath));
        QVERIFY(cvt::ui::hintsEnabled());

        // Only a file the user picked is made writable, and only for its owner.
        for (const QString& name : gameFiles) {
            const QString path = paths.game + "/" + name;
            if (name.endsWith('/'))
                continue;
            const bool picked = dialogShown && path == paths.expand(answer);
            QCOMPARE(bool(modeOf(path) & S_IWUSR), picked);
            QVERIFY(!(modeOf(path) & (S_IWGRP | S_IWOTH)));
        }
    }

    // "corvtune PATH": that file, whatever its name, instead of the
    // remembered one, with no question; remembered (absolute) and made
    // writable as a pick is; taken once.
    void aFileNamedOnTheCommandLineIsTakenAndRemembered()
    {
        cvt::test::TempDir dir;
        const QString base = QString::fromStdString(dir.path());
        createAll(base, {"game/objdat.dat", "copy/mine.dat"});
        QVERIFY(QDir::setCurrent(base));
        const cvt::IniStore ini(dir.file("cvtk.INI"));
        ini.writeString("settings", "startdir", dir.file("game/objdat.dat"));
        cvt::test::FakeDialogs dialogs;

        cvt::setCommandLineDataFile("copy/mine.dat");
        TForm1 form1(ini);
        form1.show();
        QCoreApplication::sendPostedEvents();

        QCOMPARE(dialogs.openCount, 0);
        QCOMPARE(cvt::DataFilePath, dir.file("copy/mine.dat"));
        QCOMPARE(ini.readString("settings", "startdir", ""), dir.file("copy/mine.dat"));
        QVERIFY(modeOf(base + "/copy/mine.dat") & S_IWUSR);
        QVERIFY(!(modeOf(base + "/game/objdat.dat") & S_IWUSR));

        // The next search is the usual one: mine.dat's folder holds no
        // objdat.dat, so it asks.
        const auto again = cvt::locateDataFile(ini, [] { return std::optional<std::string>(); });
        QVERIFY(again.cancelled);
    }

    void openDialogAsksForTheDataFile()
    {
        cvt::test::TempDir dir;
        QVERIFY(QDir::setCurrent(QString::fromStdString(dir.path())));
        // A home holding a Wine prefix and a Proton one: the dialog is
        // offered their C: drives and the Steam library.
        const QString home = QString::fromStdString(dir.file("home"));
        const QString steam = home + "/.local/share/Steam/steamapps";
        createAll(home, {".wine/drive_c/", ".local/share/Steam/steamapps/common/",
                         ".local/share/Steam/steamapps/compatdata/7/pfx/drive_c/"});
        const QByteArray savedHome = qgetenv("HOME");
        qputenv("HOME", QFile::encodeName(home));
        cvt::test::FakeDialogs dialogs;
        TForm1 form1(cvt::IniStore(dir.file("cvtk.INI")));
        form1.show();
        QCoreApplication::sendPostedEvents();
        qputenv("HOME", savedHome);

        QCOMPARE(dialogs.openCount, 1);
        QCOMPARE(dialogs.lastRequest.title,
                 QString("Please locate and open the CV3D OBJDAT.Dat File"));
        QCOMPARE(dialogs.lastRequest.filter, QString("Object Data (*dat.dat)"));
        QCOMPARE(dialogs.lastRequest.defaultSuffix, QString("dat"));
        QCOMPARE(dialogs.lastRequest.places,
                 QStringList({home + "/.wine/drive_c", steam + "/common",
                              steam + "/compatdata/7/pfx/drive_c"}));
    }

    // A place that does not answer (like a network mount that stopped) is
    // left out, with the places after it: the dialog opens once the
    // deadline is up with those found before it.
    void placesThatDoNotAnswerAreLeftOut()
    {
        cvt::test::TempDir dir;
        QVERIFY(QDir::setCurrent(QString::fromStdString(dir.path())));
        const std::string answering = dir.file("prefix/drive_c");
        const std::string stopped = dir.file("mount");
        QVERIFY(::mkfifo(stopped.c_str(), 0600) == 0);
        cvt::test::FakeDialogs dialogs;
        TForm1 form1(cvt::IniStore(dir.file("cvtk.INI")));
        form1.placeSearch = [answering, stopped](const cvt::PlaceEnvironment&,
                                                 const cvt::PlaceFound& found) {
            found(answering);
            // Held in the kernel until someone opens the other end, as a
            // look at a dead mount is held until it answers.
            const int fd = ::open(stopped.c_str(), O_RDONLY);
            if (fd >= 0)
                ::close(fd);
            found(stopped);
        };
        QElapsedTimer clock;
        clock.start();
        form1.show();
        QCoreApplication::sendPostedEvents();
        const qint64 tookMs = clock.elapsed();
        // Let the search go, and end.
        const int writer = ::open(stopped.c_str(), O_WRONLY);
        QVERIFY(writer >= 0);
        ::close(writer);

        QCOMPARE(dialogs.openCount, 1);
        QCOMPARE(dialogs.lastRequest.places, QStringList{QString::fromStdString(answering)});
        QVERIFY2(tookMs >= cvt::PlaceSearchDeadline.count() - 50 &&
                     tookMs < cvt::PlaceSearchDeadline.count() + 2000,
                 qPrintable(QString("the dialog opened after %1 ms").arg(tookMs)));
    }

    // Qt's own dialog as the welcome window sets it up: the file-type list
    // names "Object Data" without its mask, the places follow the usual
    // ones (Computer, home) and do not pile up on the places Qt remembers
    // from an earlier dialog, and the folder is the current one.
    void openDialogShowsPlacesAndTheFilterName()
    {
        cvt::test::TempDir dir;
        const QString cwd = QString::fromStdString(dir.path());
        QVERIFY(QDir::setCurrent(cwd));
        createAll(cwd, {"prefix/drive_c/", "library/"});
        cvt::ui::OpenFileRequest request{"Please locate", "Object Data (*dat.dat)", "dat",
                                         {cwd + "/prefix/drive_c", cwd + "/library"}};
        QFileDialog dialog;
        cvt::ui::configureOpenDialog(dialog, request);
        cvt::ui::configureOpenDialog(dialog, request);

        QCOMPARE(dialog.windowTitle(), QString("Please locate"));
        QVERIFY(dialog.testOption(QFileDialog::DontUseNativeDialog));
        QCOMPARE(dialog.nameFilters(), QStringList("Object Data (*dat.dat)"));
        QCOMPARE(dialog.defaultSuffix(), QString("dat"));
        QCOMPARE(QDir(dialog.directory()).canonicalPath(), QDir(cwd).canonicalPath());
        auto* types = dialog.findChild<QComboBox*>("fileTypeCombo");
        QVERIFY(types);
        QCOMPARE(types->count(), 1);
        QCOMPARE(types->currentText(), QString("Object Data"));
        QCOMPARE(dialog.sidebarUrls(),
                 QList<QUrl>({QUrl("file:"), QUrl::fromLocalFile(QDir::homePath()),
                              QUrl::fromLocalFile(cwd + "/prefix/drive_c"),
                              QUrl::fromLocalFile(cwd + "/library")}));
    }

    // Shown enabled, every place, in the first dialog and in one after Qt
    // has saved and restored its own state of the side bar.
    void placesAreShownEnabledOnEveryRun()
    {
        cvt::test::TempDir dir;
        const QString root = QString::fromStdString(dir.path());
        createAll(root, {"home/.wine/drive_c/", "library/"});
        const QByteArray savedHome = qgetenv("HOME"), savedConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("HOME", QFile::encodeName(root + "/home"));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(root + "/config"));
        cvt::ui::OpenFileRequest request{"Please locate", "Object Data (*dat.dat)", "dat",
                                         {root + "/home/.wine/drive_c", root + "/library"}};
        for (int run = 1; run <= 2; ++run) {
            QFileDialog dialog;
            cvt::ui::configureOpenDialog(dialog, request);
            dialog.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dialog));
            auto* sidebar = dialog.findChild<QListView*>("sidebar");
            QVERIFY(sidebar);
            QCOMPARE(sidebar->model()->rowCount(), 4);
            for (int row = 0; row < sidebar->model()->rowCount(); ++row) {
                const QModelIndex place = sidebar->model()->index(row, 0);
                const QString what = QString("run %1, %2").arg(run).arg(place.data().toString());
                QVERIFY2(place.flags() & Qt::ItemIsEnabled, qPrintable(what));
                // What the side bar draws an entry by: greyed unless true.
                QVERIFY2(place.data(Qt::UserRole + 2).toBool(), qPrintable(what));
            }
            dialog.reject();
        }
        qputenv("HOME", savedHome);
        qputenv("XDG_CONFIG_HOME", savedConfig);
    }

private:
    QString savedCwd_;
};

QTEST_MAIN(FormShowTest)
#include "tst_formshow.moc"
