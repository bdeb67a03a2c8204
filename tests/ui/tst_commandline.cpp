// `corvtune set` given all eight values and the option, against the main
// window's Save (how a Save refused for want of rights is done again as
// administrator): the real program, run on one copy of a data file and
// settings file, and the window on another copy from the same start, must
// leave the same bytes in both files and the same copy of the data file as
// it was.

#include "common/datafilepath.h"
#include "objdata/backup.h"
#include "fakedialogs.h"
#include "settings/cvtkini.h"
#include "support/testfiles.h"
#include "ui/qt/cvtk2.h"
#include "ui/qt/widgets/checkgroup.h"
#include "ui/qt/widgets/rangefield.h"

#include <QCheckBox>
#include <QAction>
#include <QProcess>
#include <QtTest>

#include <filesystem>

namespace {

// Each category's records hold values of their own, as a game ships them.
const std::vector<cvt::test::Record> Records = {
    {3, 0, {9000, 1, 2, 3, 4}}, {3, 1, {9000}},  {3, 2, {4000}},  {6, 0, {2500}},
    {7, 0, {3100}},             {8, 0, {3200}},  {9, 0, {12000}}, {12, 3, {8000}},
    {12, 8, {299, 678, 1780, 5547, 21167}},      {13, 0, {6000}}, {18, 0, {7000}},
    {4, 0, {7, 7, 7, 7, 7}},
};

}  // namespace

class TestCommandLine : public QObject {
    Q_OBJECT

private slots:
    void setOfEveryValueLeavesWhatTheWindowsSaveLeaves_data();
    void setOfEveryValueLeavesWhatTheWindowsSaveLeaves();
};

void TestCommandLine::setOfEveryValueLeavesWhatTheWindowsSaveLeaves_data()
{
    QTest::addColumn<QString>("settings");     // cvtk.INI at the start; empty: none
    QTest::addColumn<QList<int>>("fields");    // category index, value, ... set in the window
    QTest::addColumn<bool>("tick");            // the window's option ticked by a click

    const QString all = "[settings]\r\nacmax=50000\r\nvehmax=2000\r\nadmax=3000\r\n"
                        "gfmax=4000\r\nbldmax=5000\r\nexpmax=6000\r\nsmkmax=-5\r\n"
                        "firemax=0x2EE0\r\n";
    QTest::newRow("values typed, the option ticked")
        << all << QList<int>{0, 12000, 6, 50000} << true;
    // An option value only the settings can give passes as its number.
    QTest::newRow("the option as remembered") << all + "flash=2\r\n" << QList<int>{1, 7000, 3, 900}
                                             << false;
    QTest::newRow("nothing typed") << all + "flash=1\r\n" << QList<int>{} << false;
    // The others start from the file's own values.
    QTest::newRow("nothing remembered") << QString() << QList<int>{7, 9500} << true;
    QTest::newRow("some remembered")
        << QString("[settings]\r\nacmax=15000\r\nflash=2\r\n") << QList<int>{4, 11000} << false;
}

void TestCommandLine::setOfEveryValueLeavesWhatTheWindowsSaveLeaves()
{
    QFETCH(QString, settings);
    QFETCH(QList<int>, fields);
    QFETCH(bool, tick);

    // Two copies of the same start: the program's own folder with its
    // settings file beside it, and the window's.
    cvt::test::TempDir dir;
    const std::string data = cvt::test::makeDataFile(Records);
    for (const char* side : {"cli", "window"}) {
        std::filesystem::create_directory(dir.file(side));
        cvt::test::writeBytes(dir.file(side) + "/objdat.dat", data);
        if (!settings.isEmpty())
            cvt::test::writeBytes(dir.file(side) + "/cvtk.INI", settings.toStdString());
    }
    const std::string program = dir.file("cli") + "/corvtune";
    std::filesystem::copy_file(CORV_PROGRAM, program);

    cvt::test::FakeDialogs dialogs;
    cvt::DataFilePath = dir.file("window") + "/objdat.dat";
    QStringList arguments{"set", "--quiet", "--file", "objdat.dat"};
    {
        cvt::IniStore ini(dir.file("window") + "/cvtk.INI");
        TForm2 form(ini);
        // As the welcome window does once the data file is known.
        form.showDataFile();
        for (qsizetype i = 0; i + 1 < fields.size(); i += 2)
            form.rangeFields[static_cast<size_t>(fields[i])]->setValue(fields[i + 1]);
        if (tick)
            form.goptions->item(0)->click();
        for (size_t i = 0; i < cvt::CategoryCount; ++i)
            arguments << QString("%1=%2").arg(cvt::Categories[i].settingsKey)
                             .arg(form.rangeFields[i]->value());
        const int option = form.goptions->value();
        arguments << "--flash"
                  << (option == 1 ? QString("on") : option == 0 ? QString("off")
                                                                : QString::number(option));
        form.Save1->trigger();
    }
    cvt::DataFilePath.clear();
    QCOMPARE(dialogs.errors, QStringList{});

    QProcess cli;
    cli.setWorkingDirectory(QString::fromStdString(dir.file("cli")));
    cli.start(QString::fromStdString(program), arguments);
    QVERIFY(cli.waitForFinished(60000));
    QCOMPARE(cli.exitStatus(), QProcess::NormalExit);
    QCOMPARE(cli.exitCode(), 0);
    QCOMPARE(cli.readAllStandardOutput(), QByteArray());
    QCOMPARE(cli.readAllStandardError(), QByteArray());

    // The copy kept before the first change too.
    // The settings name each data file by its own identity's number.
    const auto withoutNumber = [&](const char* side, const char* file) {
        const std::string text = cvt::test::readBytes(dir.file(side) + file);
        const std::string number = cvt::identityNumber(
            cvt::platform::fileIdentity(dir.file(side) + "/objdat.dat"));
        std::string out;
        size_t from = 0;
        for (size_t at; (at = text.find(number, from)) != std::string::npos;
             from = at + number.size())
            out.append(text, from, at - from).append("N");
        out.append(text, from);
        // The line that names the file by its number on the volume differs too.
        if (const size_t line = out.find("\nfile."); line != std::string::npos)
            out.erase(line, out.find('\n', line + 1) - line);
        return out;
    };
    for (const char* file : {"/objdat.dat", "/cvtk.INI", "/objdat.dat.original"})
        QVERIFY2(withoutNumber("cli", file) == withoutNumber("window", file), file);
    QVERIFY(cvt::test::readBytes(dir.file("cli") + "/objdat.dat") != data);
    QCOMPARE(cvt::test::readBytes(dir.file("cli") + "/objdat.dat.original"), data);
}

QTEST_MAIN(TestCommandLine)
#include "tst_commandline.moc"
