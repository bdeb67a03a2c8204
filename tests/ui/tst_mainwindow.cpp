// The main window's controls and commands, end to end: what it loads from
// the settings file, where everything sits, and what the commands leave in
// the data file and the settings file.

#include "common/datafilepath.h"
#include "platform/datafile.h"
#include "settings/cvtkini.h"
#include "support/processes.h"
#include "support/testfiles.h"
#include "ui/qt/cvtk2.h"
#include "ui/qt/dialogs.h"
#include "ui/qt/widgets/aboutbox.h"
#include "ui/qt/widgets/bevelgroupbox.h"
#include "ui/qt/widgets/checkgroup.h"
#include "ui/qt/widgets/rangefield.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>

#include <memory>

using cvt::test::Record;
using cvt::ui::RangeField;

namespace {

// Answers the window's dialogs without a display and remembers them.
class RecordingDialogs : public cvt::ui::Dialogs {
public:
    // Message texts in the order shown. The parent and the caption are dropped, so tests compare
    // the wording alone.
    QStringList errors;
    QStringList warnings;
    QStringList modals;        // object names of the modal dialogs run
    QString modalTitle;
    // Stays -1 unless the dialog that was run is an AboutBox.
    int modalEffectDelay = -1;
    bool modalWasModal = false;

    void errorBox(QWidget*, const QString&, const QString& text) override { errors << text; }
    void warningBox(QWidget*, const QString&, const QString& text) override { warnings << text; }
    std::optional<QString> openFile(QWidget*, const cvt::ui::OpenFileRequest&) override
    {
        // No file is chosen, so a command that asks for one gets an empty answer.
        return std::nullopt;
    }
    // Notes the dialog's state and returns at once, since a real exec() would block the test until
    // someone closed the box. isModal() therefore reports what was set beforehand; QDialog::exec()
    // would make the dialog modal by itself.
    void execModal(QDialog& dialog) override
    {
        modals << dialog.objectName();
        modalTitle = dialog.windowTitle();
        modalWasModal = dialog.isModal();
        if (auto* about = qobject_cast<cvt::ui::AboutBox*>(&dialog))
            modalEffectDelay = about->effectDelay();
    }
};

// One record per category, the impact flash, an ordinary explosion and a
// code the program leaves alone.
const std::vector<Record> Records = {
    {3, 0, {1, 2, 3, 4, 5}},  {6, 0, {}},  {7, 0, {}},  {8, 0, {}},   {9, 0, {}},
    {13, 0, {}},              {18, 0, {}}, {12, 3, {}}, {12, 8, {11, 22, 33, 44, 55}},
    {4, 0, {7, 7, 7, 7, 7}},
};
// Positions in Records, not codes from it: 0 is {3, 0, ...} and 8 is {12, 8, ...}. Inserting a
// record before either one means changing these, and also the plain 1 used for Vehicals in the
// Save test.
constexpr size_t AircraftRecord = 0;
constexpr size_t FlashRecord = 8;

// Byte offset of a range in the file made by makeDataFile(): 100 bytes before the first record,
// 100 per record, ranges from byte 40 of the record, 4 bytes each. The first aircraft range is at
// 140; the flash record's five are at 940, 944, 948, 952 and 956.
size_t rangeOffset(size_t record, size_t range = 0)
{
    return 100 + 100 * record + 40 + 4 * range;
}

// The five ranges of the flash record, in file order, read from bytes already loaded so that one
// snapshot serves several checks.
std::array<int32_t, 5> flashRanges(const std::string& bytes)
{
    std::array<int32_t, 5> r{};
    for (size_t i = 0; i < 5; ++i)
        r[i] = cvt::test::fieldAt(bytes, rangeOffset(FlashRecord, i));
    return r;
}

// A missing file gives a marker instead of empty text, so a comparison before and after also
// notices a file being created.
std::string fileOrNothing(const std::string& path)
{
    return QFile::exists(QString::fromStdString(path)) ? cvt::test::readBytes(path)
                                                       : std::string("<none>");
}

// Never returns null: qFatal() ends the test program when the name is unknown, so callers use the
// result unchecked. QVERIFY would not do here, as it returns without a value.
RangeField* field(TForm2& form, const char* name)
{
    auto* f = form.findChild<RangeField*>(name);
    if (!f)
        qFatal("no range field %s", name);
    return f;
}

// Focus and hasFocus() need an active window, so tests that depend on them go through here. A
// failed QVERIFY marks the test as failed but returns from this helper only.
void showActive(QWidget& w)
{
    w.show();
    QApplication::setActiveWindow(&w);
    QVERIFY(QTest::qWaitForWindowActive(&w));
}

}  // namespace

// Each test gets its own directory, data file and settings path from init() and builds the form
// itself, so it can write settings or change the data file first. The data path, the dialogs and
// the store hook are set outside the form, and cleanup() takes them back after each test. Checks
// compare whole files before and after as well as single fields, to catch writes that should not
// happen.
class TestMainWindow : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void rowsSitWhereTheyBelong();
    void otherControls();
    void tabGoesDownTheLeftColumnThenTheRight();
    void loading_data();
    void loading();
    void tickingThenClearingWritesTwiceAndLeavesFlashZero();
    void saveFromTheMenuReadsTheNumberAsTyped();
    void saveOnAReadOnlyDataFileChangesNothing();
    void saveWhileAnotherProgramHoldsTheFile_data();
    void saveWhileAnotherProgramHoldsTheFile();
    void aboutRunsTheAboutBoxModally();

private:
    // Held by pointer so that init() can put a new directory in place for each test and data row.
    std::unique_ptr<cvt::test::TempDir> dir;
    std::string data;
    // A path only: init() writes nothing there, so a test that needs settings writes them before
    // building the form.
    std::string iniPath;
    std::unique_ptr<cvt::IniStore> ini;
    // Outlives the form of each test, and its address goes to setDialogs(), so it is reset by
    // assignment and not replaced.
    RecordingDialogs dialogs;
};

void TestMainWindow::init()
{
    dir = std::make_unique<cvt::test::TempDir>();
    data = dir->file("objdat.dat");
    iniPath = dir->file("cvtk.INI");
    ini = std::make_unique<cvt::IniStore>(iniPath);
    // The data file and its path are in place before a test body runs, because Save and the
    // options box write to it.
    cvt::test::writeBytes(data, cvt::test::makeDataFile(Records));
    cvt::DataFilePath = data;
    // Clears what an earlier test or data row recorded; the tests compare whole lists.
    dialogs = RecordingDialogs();
    cvt::ui::setDialogs(&dialogs);
}

// QtTest runs this after a failed test too. The hook of the ticking test refers to a local
// variable of that test, so it must be gone before another test stores a field.
void TestMainWindow::cleanup()
{
    cvt::ui::setDialogs(nullptr);
    cvt::platform::setFieldStoreHook({});
    cvt::DataFilePath.clear();
}

void TestMainWindow::rowsSitWhereTheyBelong()
{
    // One row of the window: a frame, the label on it and the range field. The hint word is just a
    // part that the frame's tooltip must contain.
    struct Row {
        const char* frame;
        QRect frameRect;
        const char* hintWord;
        const char* label;
        const char* text;
        QRect labelRect;
        const char* field;
        QPoint fieldPos;
    };
    // Neighbouring frames share a border line: 41 high from y 16 covers 16 to 56, and the next
    // starts at 56. Likewise 209 wide from x 8 ends at 216, where the right column starts. Inside
    // a frame the label sits 8 right and 8 down, the field 136 right and 8 down, as in 8 + 136 =
    // 144 and 216 + 136 = 352.
    const Row rows[] = {
        {"LMDDrawEdge5", {8, 16, 209, 41}, "all Aircraft displays", "LMDLabel1", "Aircraft",
         {16, 24, 89, 25}, "LMDSpinEdit5", {144, 24}},
        {"LMDDrawEdge6", {8, 56, 209, 41}, "all Vehicals displays", "LMDLabel2", "Vehicals",
         {16, 64, 89, 25}, "LMDSpinEdit6", {144, 64}},
        {"LMDDrawEdge7", {8, 96, 209, 41}, "all Air Defense units", "LMDLabel3", "Air Defenses",
         {16, 104, 109, 25}, "LMDSpinEdit7", {144, 104}},
        {"LMDDrawEdge8", {8, 136, 209, 41}, "all Ground Units", "LMDLabel4", "Ground Forces",
         {16, 144, 129, 25}, "LMDSpinEdit8", {144, 144}},
        {"LMDDrawEdge1", {216, 16, 209, 41}, "all Buildings", "LMDLabel5", "Buildings",
         {224, 24, 89, 25}, "LMDSpinEdit1", {352, 24}},
        {"LMDDrawEdge2", {216, 56, 209, 41}, "all Explosion effects", "LMDLabel6", "Explosions",
         {224, 64, 89, 25}, "LMDSpinEdit2", {352, 64}},
        {"LMDDrawEdge3", {216, 96, 209, 41}, "all Smoke effects", "LMDLabel7", "Smoke",
         {224, 104, 89, 25}, "LMDSpinEdit3", {352, 104}},
        {"LMDDrawEdge4", {216, 136, 209, 41}, "all Fire effects", "LMDLabel8", "Fire",
         {224, 144, 89, 25}, "LMDSpinEdit4", {352, 144}},
    };

    // Never shown here, so the positions have to be set while the form is being built.
    TForm2 form(*ini);
    QWidget* client = form.clientArea();
    for (const Row& row : rows) {
        auto* frame = client->findChild<QWidget*>(row.frame);
        auto* label = client->findChild<QLabel*>(row.label);
        // Checked before either pointer is used; the message names the row that failed.
        QVERIFY2(frame && label, row.frame);
        QCOMPARE(frame->geometry(), row.frameRect);
        QVERIFY2(frame->toolTip().startsWith("Changes the range at which the maximum detail for ")
                     && frame->toolTip().contains(row.hintWord),
                 row.frame);
        QCOMPARE(label->text(), QString(row.text));
        QCOMPARE(label->geometry(), row.labelRect);
        QCOMPARE(label->font().family(), QString("Arial"));
        QCOMPARE(label->font().pixelSize(), 16);
        QVERIFY(label->font().bold());

        RangeField* f = field(form, row.field);
        // A widget's geometry is relative to its parent, so the positions in the table count only
        // if the field sits directly in the client area.
        QCOMPARE(f->parentWidget(), client);
        QCOMPARE(f->geometry(), QRect(row.fieldPos, QSize(65, 25)));
        QCOMPARE(f->toolTip(), QString("Click to change by 100ft."));
        // The field lies over its frame and label, not under them.
        QVERIFY(client->children().indexOf(f) > client->children().indexOf(label));
        // Qt paints siblings in the order of the children list, later ones on top. Frame, label
        // and field must keep that order or the frame would cover the other two.
        QVERIFY(client->children().indexOf(label) > client->children().indexOf(frame));
    }
}

void TestMainWindow::otherControls()
{
    TForm2 form(*ini);
    QCOMPARE(form.goptions->geometry(), QRect(8, 176, 209, 73));
    QCOMPARE(form.goptions->caption(), QString("Options"));
    QCOMPARE(form.goptions->count(), 1);
    QCOMPARE(form.goptions->item(0)->text(), QString("Reduce bullet impact flashes"));
    QCOMPARE(form.goptions->toolTip(),
             QString("These are the overly large bullet strikes\nseen on aircraft and objects."));

    QCOMPARE(form.LMDGroupBox1->geometry(), QRect(224, 176, 201, 73));
    QCOMPARE(form.LMDGroupBox1->caption(), QString("Instructions"));
    // Makes the next position relative to the group box, not to the client area.
    QCOMPARE(form.Memo1->parentWidget(), form.LMDGroupBox1);
    QCOMPARE(form.Memo1->geometry(), QRect(8, 18, 185, 47));
    QVERIFY(form.Memo1->isReadOnly());
    QCOMPARE(form.Memo1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    // The match is exact, so the blanks at the ends of several lines are part of the expected
    // text.
    QCOMPARE(form.Memo1->toPlainText().split('\n'),
             (QStringList{"1. Hit the Save menu button to ", "save all of your changes.",
                          "2. Click the up/down arrows to ", "change the distances by 100ft.",
                          "3. Use the Page Up/Page Down ", "keys to change the distances by ",
                          "1000ft."}));
}

void TestMainWindow::tabGoesDownTheLeftColumnThenTheRight()
{
    TForm2 form(*ini);
    showActive(form);
    // Focus arrives through the event loop once the window is active, so this waits for it before
    // the first Tab.
    QTRY_COMPARE(QApplication::focusWidget(), field(form, "LMDSpinEdit5"));

    // Names the focused control. A check box inside goptions is reported as its group, and Memo1
    // gets its group as a prefix, which also shows where it lives. No focus gives an empty string
    // and fails the comparison.
    auto focusName = [&form] {
        QWidget* w = QApplication::focusWidget();
        if (w && w->parentWidget() == form.goptions)
            return QString("goptions");
        if (w && w->parentWidget() == form.LMDGroupBox1)
            return QString("LMDGroupBox1:") + w->objectName();
        return w ? w->objectName() : QString();
    };
    QStringList visited;
    // Starting on the first field, ten presses pass the other seven fields, the options and the
    // memo and return to the start. The full circle shows that no further control takes the focus
    // and that the memo lets Tab through.
    for (int i = 0; i < 10; ++i) {
        // The target is looked up again on each turn, because the previous press has moved the
        // focus.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited << focusName();
    }
    QCOMPARE(visited, (QStringList{"LMDSpinEdit6", "LMDSpinEdit7", "LMDSpinEdit8", "LMDSpinEdit1",
                                   "LMDSpinEdit2", "LMDSpinEdit3", "LMDSpinEdit4", "goptions",
                                   "LMDGroupBox1:Memo1", "LMDSpinEdit5"}));
}

void TestMainWindow::loading_data()
{
    QTest::addColumn<QString>("settings");  // empty: no settings file
    QTest::addColumn<QStringList>("shown");  // LMDSpinEdit1 to LMDSpinEdit8
    QTest::addColumn<bool>("ticked");
    QTest::addColumn<int>("option");

    const QStringList defaults(8, "1000");
    QTest::newRow("no settings file: minimum everywhere, unticked")
        << QString() << defaults << false << 0;
    // The eight values differ, so two swapped keys would show. They are listed by field number,
    // not by key order: fields 1 to 4 take bldmax, expmax, smkmax and firemax, fields 5 to 8 take
    // acmax, vehmax, admax and gfmax.
    QTest::newRow("each key into its own field")
        << "[settings]\nacmax=12000\nvehmax=6100\nadmax=7200\ngfmax=8300\nbldmax=9400\n"
           "expmax=9000\nsmkmax=13500\nfiremax=18600\n"
        << QStringList{"9400", "9000", "13500", "18600", "12000", "6100", "7200", "8300"} << false
        << 0;
    QStringList aircraftAtMax = defaults;
    // Index 4 is LMDSpinEdit5, the aircraft field, since the list starts at LMDSpinEdit1.
    aircraftAtMax[4] = "40000";
    QTest::newRow("50000 shows 40000") << "[settings]\nacmax=50000\n" << aircraftAtMax << false
                                       << 0;
    QTest::newRow("-5 shows 1000") << "[settings]\nacmax=-5\n" << defaults << false << 0;
    QTest::newRow("flash=1 is ticked") << "[settings]\nflash=1\n" << defaults << true << 1;
    // Only 1 ticks the box. Another number leaves it clear, yet value() must still return it, so
    // the box alone does not tell what the setting is.
    QTest::newRow("flash=2 is unticked and kept")
        << "[settings]\nflash=2\n" << defaults << false << 2;
    QTest::newRow("flash=-1 is unticked and kept")
        << "[settings]\nflash=-1\n" << defaults << false << -1;
}

void TestMainWindow::loading()
{
    QFETCH(QString, settings);
    QFETCH(QStringList, shown);
    QFETCH(bool, ticked);
    QFETCH(int, option);

    // Must precede the form, which loads its values while it is built. The store was made earlier,
    // in init(), so these settings show up only because it reads the file after that.
    if (!settings.isEmpty())
        cvt::test::writeBytes(iniPath, settings.toStdString());
    // Taken after the settings are written and before the form exists, so a difference later comes
    // from the form.
    const std::string iniBefore = fileOrNothing(iniPath);
    const std::string dataBefore = cvt::test::readBytes(data);

    TForm2 form(*ini);
    QStringList texts;
    for (int i = 1; i <= 8; ++i)
        texts << field(form, qPrintable(QString("LMDSpinEdit%1").arg(i)))->text();
    QCOMPARE(texts, shown);
    QCOMPARE(form.goptions->item(0)->isChecked(), ticked);
    QCOMPARE(form.goptions->value(), option);

    // Nothing is written at start.
    QCOMPARE(fileOrNothing(iniPath), iniBefore);
    QCOMPARE(cvt::test::readBytes(data), dataBefore);
    QVERIFY(dialogs.errors.isEmpty());
}

void TestMainWindow::tickingThenClearingWritesTwiceAndLeavesFlashZero()
{
    const std::string before = cvt::test::readBytes(data);
    TForm2 form(*ini);
    showActive(form);
    int fieldWrites = 0;
    // Installed after the form is built, so it counts only the field writes that the two clicks
    // cause.
    cvt::platform::setFieldStoreHook([&](int64_t) { ++fieldWrites; });

    QCheckBox* item = form.goptions->item(0);
    // Clicks near the left edge, on the tick mark. A check box reacts only on its mark and text,
    // and the middle of a wide one may lie beyond both.
    QTest::mouseClick(item, Qt::LeftButton, {}, QPoint(8, item->height() / 2));
    QVERIFY(item->isChecked());
    std::string bytes = cvt::test::readBytes(data);
    // The reduced ranges are fixed numbers that replace the 11, 22, 33, 44, 55 the record started
    // with.
    QCOMPARE(flashRanges(bytes), (std::array<int32_t, 5>{5, 8, 11, 15, 20}));
    // The default -99 would show up if the key had not been written.
    QCOMPARE(ini->readInteger("settings", "flash", -99), 1);
    // One write per range, so five for the tick and ten once the box is cleared again.
    QCOMPARE(fieldWrites, 5);

    QTest::mouseClick(item, Qt::LeftButton, {}, QPoint(8, item->height() / 2));
    QVERIFY(!item->isChecked());
    bytes = cvt::test::readBytes(data);
    // Clearing writes the full-size ranges, not the 11 to 55 that were there before the tick.
    QCOMPARE(flashRanges(bytes), (std::array<int32_t, 5>{299, 678, 1780, 5547, 21167}));
    QCOMPARE(fieldWrites, 10);
    // Read as text to show that the key stays in the file with 0 and is not removed.
    QCOMPARE(ini->readString("settings", "flash", ""), std::string("0"));
    // The default comes back, so a click on the box stores the flash setting without saving the
    // distances.
    QCOMPARE(ini->readString("settings", "acmax", "none"), std::string("none"));

    // Only the impact-flash record changed.
    std::string expected = before;
    // Copies just the 20 bytes of the five flash ranges into the old contents. A change anywhere
    // else, even in the rest of the same record, makes the files differ.
    for (size_t i = 0; i < 5; ++i)
        expected.replace(rangeOffset(FlashRecord, i), 4, bytes.substr(rangeOffset(FlashRecord, i), 4));
    QCOMPARE(bytes, expected);
    QVERIFY(dialogs.errors.isEmpty());
}

void TestMainWindow::saveFromTheMenuReadsTheNumberAsTyped()
{
    TForm2 form(*ini);
    showActive(form);
    RangeField* aircraft = field(form, "LMDSpinEdit5");
    QTRY_VERIFY(aircraft->hasFocus());
    aircraft->selectAll();
    QTest::keyClicks(aircraft, "45000");

    // actionGeometry() is in menu bar coordinates, the same ones mouseClick() expects, so this is
    // a real click on Save and not just a trigger.
    const QRect save = form.MainMenu1->actionGeometry(form.Save1);
    QTest::mouseClick(form.MainMenu1, Qt::LeftButton, {}, save.center());

    // The click must not take the focus from the field. Leaving it would bring 45000 down to 40000
    // before Save read it.
    QVERIFY(aircraft->hasFocus());
    QCOMPARE(aircraft->text(), QString("45000"));
    const std::string bytes = cvt::test::readBytes(data);
    QCOMPARE(cvt::test::fieldAt(bytes, rangeOffset(AircraftRecord)), 45000);
    // Save writes the fields nobody touched as well, with the minimum they show; this record was
    // made with empty ranges.
    QCOMPARE(cvt::test::fieldAt(bytes, rangeOffset(1)), 1000);  // Vehicals, untouched field
    QCOMPARE(ini->readInteger("settings", "acmax", 0), 45000);
    QCOMPARE(ini->readInteger("settings", "firemax", 0), 1000);
    QVERIFY(dialogs.errors.isEmpty());
    QVERIFY(dialogs.warnings.isEmpty());

    // Leaving the field afterwards brings it into range.
    QTest::keyClick(aircraft, Qt::Key_Tab);
    // Only the text is corrected at this point; the file and the settings were written with 45000
    // above.
    QCOMPARE(aircraft->text(), QString("40000"));
}

// A Save that cannot write must change nothing: not the data, not the settings, not what the
// window shows. The test needs an ordinary user account, because permission bits do not keep root
// from writing.
void TestMainWindow::saveOnAReadOnlyDataFileChangesNothing()
{
    // Starts from stored values that differ from what is typed next, so a settings file written
    // too early would be noticed.
    cvt::test::writeBytes(iniPath, "[settings]\r\nacmax=12000\r\nflash=1\r\n");
    TForm2 form(*ini);
    showActive(form);
    RangeField* aircraft = field(form, "LMDSpinEdit5");
    aircraft->selectAll();
    QTest::keyClicks(aircraft, "15000");
    // Sent straight to the field, whether it has the focus or not. It goes from 1000 to 2000, so
    // two fields hold unsaved changes.
    QTest::keyClick(field(form, "LMDSpinEdit1"), Qt::Key_PageUp);
    ::chmod(data.c_str(), 0444);
    const std::string dataBefore = cvt::test::readBytes(data);
    const std::string iniBefore = cvt::test::readBytes(iniPath);
    QStringList textsBefore;
    for (RangeField* f : form.rangeFields)
        textsBefore << f->text();

    form.Save1->trigger();

    // Exactly one message is expected, so a Save that went on to other records and complained
    // again would fail here.
    QCOMPARE(dialogs.errors, QStringList{"File access denied."});
    QCOMPARE(cvt::test::readBytes(data), dataBefore);
    // The settings must still hold 12000, which means they may not be written ahead of a data
    // write that fails.
    QCOMPARE(cvt::test::readBytes(iniPath), iniBefore);
    QStringList textsAfter;
    for (RangeField* f : form.rangeFields)
        textsAfter << f->text();
    QCOMPARE(textsAfter, textsBefore);
    QCOMPARE(form.goptions->value(), 1);
    QVERIFY(form.isVisible());
}

void TestMainWindow::saveWhileAnotherProgramHoldsTheFile_data()
{
    QTest::addColumn<int>("flags");
    QTest::addColumn<QStringList>("notes");
    const QStringList inUse{
        "Saved. Another program is using the data file; if it is the game, it reads these "
        "values when it starts, so restart it to use them."};
    // What matters is how the other side opened the file: a reader alone brings no note, while
    // write access, with or without reading, brings one.
    QTest::newRow("held for reading") << O_RDONLY << QStringList();
    QTest::newRow("held for writing") << O_WRONLY << inUse;
    QTest::newRow("held for reading and writing") << O_RDWR << inUse;
}

// The Save goes through; the note comes after it, and only when a running
// game could be writing the file (and so keeps what it read at its start).
void TestMainWindow::saveWhileAnotherProgramHoldsTheFile()
{
    QFETCH(int, flags);
    QFETCH(QStringList, notes);
    // Keeps the file open until the test ends, so it is held during the whole Save. The form is
    // destroyed first.
    const cvt::test::FileHolder game(data, flags);
    TForm2 form(*ini);
    RangeField* aircraft = field(form, "LMDSpinEdit5");
    aircraft->setValue(25000);

    form.Save1->trigger();

    // Holds for all three rows: the note is extra information and does not stand for a Save that
    // was refused.
    QCOMPARE(cvt::test::fieldAt(cvt::test::readBytes(data), rangeOffset(AircraftRecord)), 25000);
    QCOMPARE(dialogs.warnings, notes);
    QVERIFY(dialogs.errors.isEmpty());
}

void TestMainWindow::aboutRunsTheAboutBoxModally()
{
    TForm2 form(*ini);
    // Returns at once, because the recording dialogs note the box and do not run it.
    form.About1->trigger();
    QCOMPARE(dialogs.modals, QStringList{"LMDAboutDlg1"});
    QVERIFY(dialogs.modalWasModal);
    QCOMPARE(dialogs.modalTitle, QString("About the Corvtune Utility"));
    // Any number but -1 also shows that the dialog really was an AboutBox.
    QCOMPARE(dialogs.modalEffectDelay, 75);
    QVERIFY(dialogs.errors.isEmpty());
}

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
