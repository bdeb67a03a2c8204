// Bad input the program meets on real machines, run through the whole
// start-up: a settings file of binary noise, a line of a megabyte, a FIFO
// where the settings file should be, and a remembered data file path that
// names a directory, a FIFO or a folder that is gone. Each time the program
// starts, shows its windows, reports what went wrong in the error box when
// a command runs, and keeps running.

#include "app/qt/startup.h"
#include "common/datafilepath.h"
#include "fakedialogs.h"
#include "support/testfiles.h"
#include "ui/qt/termination.h"
#include "ui/qt/widgets/checkgroup.h"
#include "ui/qt/widgets/rangefield.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QPushButton>
#include <QtTest>

#include <sys/stat.h>

#include <memory>

using cvt::test::Record;

namespace {

const std::vector<Record> Records = {
    {3, 0, {1, 2, 3, 4, 5}}, {12, 8, {11, 22, 33, 44, 55}}, {12, 3, {}}, {4, 0, {}}};

// Bytes of every value, line breaks and brackets among them, from a fixed seed.
std::string noise(size_t size, uint32_t seed)
{
    std::string out(size, '\0');
    for (char& c : out) {
        seed = seed * 1664525u + 1013904223u;
        c = static_cast<char>(seed >> 24);
    }
    return out;
}

}  // namespace

class BadInputTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void programRunsAndReports_data();
    void programRunsAndReports();

private:
    std::unique_ptr<cvt::test::TempDir> dir;
    QString startedIn;
};

void BadInputTest::initTestCase()
{
    cvt::app::configureApplication(*qApp);
    startedIn = QDir::currentPath();
}

void BadInputTest::init()
{
    cvt::ui::resetTerminationRequest();
    cvt::DataFilePath.clear();
    dir = std::make_unique<cvt::test::TempDir>();
    // On a first run the program looks for the data file in the current
    // directory; an empty one makes it ask.
    QVERIFY(QDir().mkpath(QString::fromStdString(dir->file("cwd"))));
    QVERIFY(QDir::setCurrent(QString::fromStdString(dir->file("cwd"))));
}

void BadInputTest::cleanup()
{
    QDir::setCurrent(startedIn);
    dir.reset();
}

void BadInputTest::programRunsAndReports_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<bool>("asks");               // the open dialog is shown
    QTest::addColumn<QString>("welcomeError");    // in the error box as the welcome window shows
    QTest::addColumn<QString>("commandError");    // in the error box for Save and for the option
    QTest::addColumn<int>("aircraft");            // what the Aircraft field shows

    QTest::newRow("settings file of binary noise") << "noise" << true << "" << "" << 1000;
    QTest::newRow("a line of a megabyte") << "long line" << false << "" << "" << 1000;
    QTest::newRow("settings file is a FIFO")
        << "settings fifo" << true << "Unable to write to <settings>."
        << "No object data file has been chosen." << 1000;
    QTest::newRow("startdir names a directory")
        << "directory" << false << "" << "File access denied." << 12000;
    QTest::newRow("startdir names a FIFO") << "fifo" << false << "" << "File access denied." << 12000;
    QTest::newRow("startdir in a folder that is gone")
        << "gone" << true << "" << "Invalid filename." << 12000;
}

void BadInputTest::programRunsAndReports()
{
    QFETCH(QString, input);
    QFETCH(bool, asks);
    QFETCH(QString, welcomeError);
    QFETCH(QString, commandError);
    QFETCH(int, aircraft);

    const std::string iniPath = dir->file("cvtk.INI");
    const std::string game = dir->file("game");
    QVERIFY(QDir().mkpath(QString::fromStdString(game)));
    const std::string data = game + "/objdat.dat";
    const std::string image = cvt::test::makeDataFile(Records);
    cvt::test::writeBytes(data, image);
    const std::string good = "[settings]\r\nacmax=12000\r\nstartdir=" + data + "\r\n";

    cvt::test::FakeDialogs dialogs;
    std::string settingsBefore;
    if (input == "noise") {
        // Noise around a settings section whose values are noise too.
        settingsBefore = noise(32 * 1024, 7) + "\n[settings]\nacmax=\xff\xfe" + std::string(1, '\0')
                         + "12\nstartdir=\x01\x02/\x03\n" + noise(32 * 1024, 11);
        dialogs.nextFile = QString::fromStdString(data);
    } else if (input == "long line") {
        settingsBefore = "; " + std::string(1 << 20, 'x') + "\r\n[settings]\r\nacmax="
                         + std::string(1 << 20, '9') + "\r\nstartdir=" + data + "\r\n";
    } else if (input == "settings fifo") {
        QCOMPARE(::mkfifo(iniPath.c_str(), 0644), 0);
        dialogs.nextFile = QString::fromStdString(data);
    } else if (input == "directory") {
        QVERIFY(QDir().mkpath(QString::fromStdString(game + "/saves")));
        settingsBefore = "[settings]\r\nacmax=12000\r\nstartdir=" + game + "/saves\r\n";
    } else if (input == "fifo") {
        QCOMPARE(::mkfifo((game + "/pipe.dat").c_str(), 0644), 0);
        settingsBefore = "[settings]\r\nacmax=12000\r\nstartdir=" + game + "/pipe.dat\r\n";
    } else if (input == "gone") {
        const std::string gone = dir->file("moved/objdat.dat");
        settingsBefore = "[settings]\r\nacmax=12000\r\nstartdir=" + gone + "\r\n";
        dialogs.nextFile = QString::fromStdString(gone);  // typed in, need not exist
    }
    if (input != "settings fifo")
        cvt::test::writeBytes(iniPath, settingsBefore);
    welcomeError.replace("<settings>", QString::fromStdString(iniPath));

    // Start, let the splash go, continue to the main window.
    auto w = cvt::app::createWindows(cvt::IniStore(iniPath));
    QVERIFY(w.Form3->isVisible());
    w.Form3->Timer1->setInterval(10);
    w.Form3->Timer1->start();
    QTRY_VERIFY(w.Form1->isVisible());
    QCOMPARE(dialogs.openCount, asks ? 1 : 0);
    QCOMPARE(dialogs.errors.join("|"), welcomeError);
    QTest::mouseClick(w.Form1->Button5, Qt::LeftButton);
    QVERIFY(w.Form2->isVisible());
    QVERIFY(!cvt::ui::terminationRequested());
    QCOMPARE(w.Form2->rangeFields[0]->value(), aircraft);

    // Both commands: the option first, as a click on it runs it at once.
    dialogs.errors.clear();
    w.Form2->goptions->item(0)->click();
    w.Form2->Save1->trigger();
    const QString expected = commandError.isEmpty() ? "" : commandError + "|" + commandError;
    QCOMPARE(dialogs.errors.join("|"), expected);
    QVERIFY(w.Form2->isVisible());
    QVERIFY(!cvt::ui::terminationRequested());

    const std::string after = cvt::test::readBytes(data);
    if (commandError.isEmpty()) {
        // The commands did their work, and the settings file kept every byte
        // it had that was not one of the keys written.
        QCOMPARE(cvt::test::fieldAt(after, 100 + 40), aircraft);
        QCOMPARE(cvt::test::fieldAt(after, 200 + 40), 5);  // the reduced preset
        const cvt::IniStore ini(iniPath);
        QCOMPARE(ini.readString("settings", "startdir", ""), data);
        QCOMPARE(ini.readInteger("settings", "flash", -1), 1);
        QCOMPARE(ini.readInteger("settings", "acmax", -1), aircraft);
        const std::string settingsAfter = cvt::test::readBytes(iniPath);
        QVERIFY(settingsAfter.compare(0, 32 * 1024, settingsBefore, 0, 32 * 1024) == 0);
    } else {
        QVERIFY(after == image);
        if (input != "settings fifo")
            QVERIFY(cvt::test::readBytes(iniPath) == settingsBefore);
    }
}

QTEST_MAIN(BadInputTest)
#include "tst_badinput.moc"
