// The main window's "Open" and "Restore", chosen from the menu with the
// keyboard: the fields start from the data file, Restore asks first and
// gives back the game's own bytes, Open moves the window to another copy of
// the game.

#include "common/datafilepath.h"
#include "common/errortexts.h"
#include "common/windowtexts.h"
#include "fakedialogs.h"
#include "settings/cvtkini.h"
#include "support/testfiles.h"
#include "ui/qt/cvtk2.h"
#include "ui/qt/widgets/checkgroup.h"
#include "ui/qt/widgets/rangefield.h"
#include "ui/qt/widgets/simplelabel.h"

#include <QAction>
#include <QMenuBar>
#include <QtTest>

using cvt::test::Record;

namespace {

// As a game ships it: the records of a category disagree.
const std::vector<Record> StockRecords = {
    {3, 0, {4500}}, {3, 1, {2500}}, {3, 2, {4500}}, {6, 0, {3000}}, {9, 0, {60000}},
    {12, 3, {8000}}, {12, 8, {5, 8, 11, 15, 20}},
};
const std::vector<Record> OtherRecords = {{3, 0, {7700}}, {12, 8, {299, 678, 1780, 5547, 21167}}};

QList<int> fieldValues(TForm2& form)
{
    QList<int> values;
    for (auto* f : form.rangeFields)
        values << f->value();
    return values;
}

// F10 into the menu bar, right to the item, Enter.
void chooseFromMenu(TForm2& form, QAction* item)
{
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F10);
    QCOMPARE(form.MainMenu1->activeAction(), form.Exit1);
    for (int i = 0; i < 5 && form.MainMenu1->activeAction() != item; ++i)
        QTest::keyClick(form.MainMenu1, Qt::Key_Right);
    QCOMPARE(form.MainMenu1->activeAction(), item);
    QTest::keyClick(form.MainMenu1, Qt::Key_Return);
}

}  // namespace

class RestoreOpenTest : public QObject {
    Q_OBJECT
private slots:
    void restoreAndOpenFromTheMenu();
    void noCopyAsksBeforeAnyChange();
};

void RestoreOpenTest::restoreAndOpenFromTheMenu()
{
    cvt::test::TempDir game, other, settingsDir;
    const std::string data = game.file("objdat.dat");
    const std::string otherData = other.file("OBJDAT.DAT");
    const std::string stock = cvt::test::makeDataFile(StockRecords);
    cvt::test::writeBytes(data, stock);
    cvt::test::writeBytes(otherData, cvt::test::makeDataFile(OtherRecords));
    cvt::IniStore ini(settingsDir.file("cvtk.INI"));
    ini.writeString("settings", "startdir", data);
    cvt::test::FakeDialogs dialogs;

    TForm2 form(ini);
    cvt::DataFilePath = data;
    form.showDataFile();
    form.show();
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));

    // Nothing remembered: the file's most common values, within the bounds,
    // and the option as the flash records hold it.
    QCOMPARE(fieldValues(form), (QList<int>{4500, 3000, 1000, 1000, 40000, 8000, 1000, 1000}));
    QCOMPARE(form.goptions->value(), 1);
    QCOMPARE(form.SL1->text(), QString::fromStdString(data));

    form.rangeFields[0]->setValue(12000);
    form.Save1->trigger();
    QVERIFY(cvt::test::readBytes(data) != stock);
    QCOMPARE(ini.readInteger("settings", "acmax", 0), 12000);

    // "No" changes nothing; "Yes" puts the stock bytes back and the fields
    // show them again.
    dialogs.answer = false;
    chooseFromMenu(form, form.Restore1);
    QCOMPARE(dialogs.questions, QStringList{cvt::text::RestoreQuestion});
    QCOMPARE(dialogs.questionTitles, QStringList{"Corvane Graphics Tweak Utility"});
    QCOMPARE(dialogs.questionParents, QList<QWidget*>{&form});
    QVERIFY(cvt::test::readBytes(data) != stock);
    dialogs.answer = true;
    chooseFromMenu(form, form.Restore1);
    QCOMPARE(cvt::test::readBytes(data), stock);
    QCOMPARE(ini.readString("settings", "acmax", "none"), std::string("none"));
    QCOMPARE(fieldValues(form)[0], 4500);
    QVERIFY(dialogs.errors.isEmpty());

    // Open: cancelling changes nothing; a pick is edited from then on.
    dialogs.nextFile = std::nullopt;
    chooseFromMenu(form, form.Open1);
    QCOMPARE(dialogs.openCount, 1);
    QCOMPARE(dialogs.lastRequest.title, QString(cvt::text::OpenDataFileTitle));
    QCOMPARE(dialogs.lastRequest.filter, QString("Object Data (*dat.dat)"));
    QCOMPARE(cvt::DataFilePath, data);

    dialogs.nextFile = QString::fromStdString(otherData);
    chooseFromMenu(form, form.Open1);
    QCOMPARE(cvt::DataFilePath, otherData);
    QCOMPARE(ini.readString("settings", "startdir", ""), otherData);
    QCOMPARE(form.SL1->text(), QString::fromStdString(otherData));
    QCOMPARE(fieldValues(form)[0], 7700);
    QCOMPARE(form.goptions->value(), 0);

    // This copy was never changed: Restore says so, without asking first,
    // and changes nothing.
    chooseFromMenu(form, form.Restore1);
    QCOMPARE(dialogs.errors, QStringList{QString::fromStdString(
                                 "There is nothing to restore: no copy of " + otherData
                                 + " has been kept, as this program has not changed it yet.")});
    QCOMPARE(dialogs.errorTitles, QStringList{"Corvane Graphics Tweak Utility"});

    // Any file may be picked and is used, but one that does not look like a
    // data file warns (the data files above did not). Bytes 20 and 21, "12",
    // count 0x3231 records.
    QVERIFY(dialogs.warnings.isEmpty());
    const std::string notes = other.file("notes.txt");
    cvt::test::writeBytes(notes, "Notes on the game: 0123456789, and nothing more.\n");
    dialogs.nextFile = QString::fromStdString(notes);
    chooseFromMenu(form, form.Open1);
    QCOMPARE(cvt::DataFilePath, notes);
    QCOMPARE(dialogs.warnings,
             QStringList{"The chosen file does not look like an object data file: its header "
                         "counts 12849 records, which do not fit its size. It is used as chosen; "
                         "if it is not the game's objdat.dat, choose Open to pick another."});
    QCOMPARE(dialogs.questions.size(), 2);

    // The game patched since the copy was kept: Restore refuses and offers
    // to keep the file as it is now; after Yes, Restore puts that back.
    cvt::DataFilePath = data;
    form.showDataFile();
    form.Save1->trigger();
    std::string patched = stock;
    patched[100 + 8] = 0x5a;  // a byte of the game's that no command writes
    cvt::test::writeBytes(data, patched);
    dialogs.errors.clear();
    dialogs.questions.clear();
    chooseFromMenu(form, form.Restore1);
    QCOMPARE(dialogs.errors.size(), 1);
    QVERIFY(dialogs.errors[0].contains("the game was patched or reinstalled"));
    QCOMPARE(dialogs.questions,
             (QStringList{cvt::text::RestoreQuestion, cvt::text::KeepNewCopyQuestion}));
    QCOMPARE(cvt::test::readBytes(data + ".original"), patched);
    chooseFromMenu(form, form.Restore1);
    QCOMPARE(dialogs.questions.size(), 3);
    QVERIFY(dialogs.questions[2].contains("as it was found on"));
    QCOMPARE(cvt::test::readBytes(data), patched);
    cvt::DataFilePath.clear();
}

// A name so long that no copy can be named after it, anywhere: Save and
// the option ask before they change anything, No by default.
void RestoreOpenTest::noCopyAsksBeforeAnyChange()
{
    cvt::test::TempDir game, settingsDir;
    const std::string data = game.file(std::string(240, 'x') + "dat.dat");
    const std::string stock = cvt::test::makeDataFile(StockRecords);
    cvt::test::writeBytes(data, stock);
    cvt::IniStore ini(settingsDir.file("cvtk.INI"));
    cvt::test::FakeDialogs dialogs;
    TForm2 form(ini);
    cvt::DataFilePath = data;
    form.showDataFile();
    form.rangeFields[0]->setValue(12000);
    form.goptions->setValue(0);  // the file holds the reduced preset

    const QString question =
        "No copy of the game's own values could be kept: writing the copy failed. "
        "Change the data file anyway?";
    dialogs.answer = false;
    form.Save1->trigger();
    form.goptionsClick();
    QCOMPARE(dialogs.questions, (QStringList{question, question}));
    QCOMPARE(cvt::test::readBytes(data), stock);
    QCOMPARE(ini.readString("settings", "acmax", "none"), std::string("none"));

    dialogs.answer = true;
    form.Save1->trigger();
    QCOMPARE(dialogs.questions.size(), 3);
    QVERIFY(cvt::test::readBytes(data) != stock);
    QCOMPARE(ini.readInteger("settings", "acmax", 0), 12000);
    QVERIFY(dialogs.errors.isEmpty());
    cvt::DataFilePath.clear();
}

QTEST_MAIN(RestoreOpenTest)
#include "tst_restoreopen.moc"
