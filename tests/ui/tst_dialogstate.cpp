// The open dialog leaves nothing of the toolkit's behind: no QtProject.conf
// in the user's settings folder after a pick or a cancel. Its own program,
// since Qt settles where its settings go at their first use in a process:
// HOME and XDG_CONFIG_HOME point into a scratch folder before anything
// starts.

#include "support/testfiles.h"
#include "ui/qt/dialogs.h"

#include <QDirIterator>
#include <QFileDialog>
#include <QTimer>
#include <QtTest>

#include <cstdlib>
#include <memory>

namespace {

std::unique_ptr<cvt::test::TempDir> scratch;

QString scratchPath(const char* name)
{
    return QString::fromStdString(scratch->file(name));
}

// Every file under `dir`, for the failure's message.
QStringList filesUnder(const QString& dir)
{
    QStringList files;
    QDirIterator it(dir, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    return files;
}

}  // namespace

class DialogStateTest : public QObject {
    Q_OBJECT

private slots:
    void pickOrCancelLeavesNoToolkitSettings_data()
    {
        QTest::addColumn<bool>("pick");
        QTest::newRow("a file picked") << true;
        QTest::newRow("cancelled") << false;
    }

    void pickOrCancelLeavesNoToolkitSettings()
    {
        QFETCH(bool, pick);
        const QString game = scratchPath("game");
        QVERIFY(QDir().mkpath(game));
        cvt::ui::OpenFileRequest request{"Please locate", "Object Data (*dat.dat)", "dat", {game}};
        // Answered as a player would, once the dialog runs: in the game's
        // folder, a file named, or Cancel.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            if (pick) {
                dialog->setDirectory(game);
                dialog->selectFile("objdat.dat");
                QMetaObject::invokeMethod(dialog, "accept");
            } else {
                dialog->reject();
            }
        });
        const auto picked = cvt::ui::Dialogs().openFile(nullptr, request);
        QCOMPARE(picked.has_value(), pick);
        if (pick)
            QCOMPARE(QFileInfo(*picked).fileName(), QString("objdat.dat"));

        const QStringList left = filesUnder(scratchPath("home")) + filesUnder(scratchPath("config"));
        QVERIFY2(left.isEmpty(), qPrintable("left behind: " + left.join(", ")));
    }
};

int main(int argc, char** argv)
{
    scratch = std::make_unique<cvt::test::TempDir>();
    QDir().mkpath(scratchPath("home"));
    QDir().mkpath(scratchPath("config"));
    qputenv("HOME", QFile::encodeName(scratchPath("home")));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(scratchPath("config")));
    int result;
    {
        QApplication app(argc, argv);
        DialogStateTest test;
        result = QTest::qExec(&test, argc, argv);
    }
    scratch.reset();
    return result;
}

#include "tst_dialogstate.moc"
