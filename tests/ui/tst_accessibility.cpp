// What a screen reader learns of every window through Qt's accessibility
// interface, and a whole run from the welcome window to a Save with the
// keyboard alone.

#include "app/qt/startup.h"
#include "common/datafilepath.h"
#include "common/windowtexts.h"
#include "corvversion.h"
#include "fakedialogs.h"
#include "objdata/categories.h"
#include "support/testfiles.h"
#include "ui/description/accessible.h"
#include "ui/qt/dialogs.h"
#include "ui/qt/termination.h"
#include "ui/qt/widgets/aboutbox.h"
#include "ui/qt/widgets/bevelgroupbox.h"
#include "ui/qt/widgets/checkgroup.h"
#include "ui/qt/widgets/rangefield.h"
#include "ui/qt/widgets/simplelabel.h"

#include <QAccessible>
#include <QAction>
#include <QCheckBox>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <functional>

using cvt::test::Record;

namespace {

QString fromUtf8(const char* s)
{
    return QString::fromUtf8(s);
}

QString joined(const auto& lines)
{
    QStringList list;
    for (const char* line : lines)
        list << fromUtf8(line);
    return list.join('\n');
}

QAccessibleInterface* accessible(QObject* object)
{
    return object ? QAccessible::queryAccessibleInterface(object) : nullptr;
}

// One row of what a control tells a screen reader. A null value is not
// checked; name and description are compared as they are, empty or not.
struct Expected {
    QString what;          // how the failure message names the row
    QObject* object;
    QAccessible::Role role;
    QString name;
    QString description;
    QString value;
};

void checkRows(const std::vector<Expected>& rows)
{
    for (const Expected& row : rows) {
        const QByteArray what = row.what.toUtf8();
        QAccessibleInterface* iface = accessible(row.object);
        QVERIFY2(iface && iface->isValid(), what.constData());
        QCOMPARE(iface->role(), row.role);
        QCOMPARE(iface->text(QAccessible::Name), row.name);
        QCOMPARE(iface->text(QAccessible::Description), row.description);
        if (!row.value.isNull())
            QCOMPARE(iface->text(QAccessible::Value), row.value);
    }
}

// Everything a keyboard can reach, and every button, says what it is.
void checkNothingUnnamed(QAccessibleInterface* iface, QStringList& unnamed)
{
    const QAccessible::State state = iface->state();
    const bool control = state.focusable || iface->role() == QAccessible::Button ||
                         iface->role() == QAccessible::PushButton ||
                         iface->role() == QAccessible::MenuItem;
    if (control && !state.invisible && iface->text(QAccessible::Name).trimmed().isEmpty())
        unnamed << QString("%1 (%2)").arg(iface->object()->metaObject()->className(),
                                         iface->object()->objectName());
    for (int i = 0; i < iface->childCount(); ++i)
        checkNothingUnnamed(iface->child(i), unnamed);
}

// Sends a key the way the keyboard does: to whatever has the focus.
void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget* target = QApplication::focusWidget();
    if (!target)
        target = QApplication::activeWindow();
    QVERIFY(target);
    QTest::keyClick(target, key, modifiers);
}

void type(const QString& text)
{
    QTest::keyClicks(QApplication::focusWidget(), text);
}

// A lone Alt press and release, as a keyboard sends it.
void pressAlt()
{
    QWidget* target = QApplication::focusWidget();
    QVERIFY(target);
    QTest::keyPress(target, Qt::Key_Alt, Qt::AltModifier);
    QTest::keyRelease(target, Qt::Key_Alt, Qt::NoModifier);
}

// Runs `inside` once the next modal dialog is in front; a dialog that does
// not close fails the test instead of hanging it.
void whenModalShows(std::function<void(QWidget*)> inside)
{
    auto* poll = new QTimer;
    auto* deadline = new QElapsedTimer;
    deadline->start();
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, [=] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal->isVisible() && QApplication::activeWindow() == modal) {
            poll->stop();
            inside(modal);
            // Whatever `inside` did, the dialog must end within the time.
            QTimer::singleShot(3000, modal, [modal] {
                qWarning("the dialog stayed open");
                modal->close();
            });
            poll->deleteLater();
            delete deadline;
        } else if (deadline->elapsed() > 5000) {
            poll->stop();
            poll->deleteLater();
            delete deadline;
        }
    });
    poll->start();
}

// One record per category, the impact flash and a code left alone.
const std::vector<Record> Records = {
    {3, 0, {}}, {6, 0, {}}, {7, 0, {}},  {8, 0, {}},  {9, 0, {}},
    {12, 3, {}}, {13, 0, {}}, {18, 0, {}}, {12, 8, {11, 22, 33, 44, 55}}, {4, 0, {7, 7, 7, 7, 7}},
};
constexpr size_t FlashRecord = 8;

size_t rangeOffset(size_t record, size_t range = 0)
{
    return 100 + 100 * record + 40 + 4 * range;
}

}  // namespace

class AccessibilityTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { cvt::app::configureApplication(*qApp); }
    void init() { cvt::ui::resetTerminationRequest(); }
    void cleanup() { cvt::DataFilePath.clear(); }

    void mainWindowControls();
    void welcomeWindowControls();
    void rangeFieldIsASpinBoxWithItsValue();
    void aboutBoxTextsAndKeys_data();
    void aboutBoxTextsAndKeys();
    void errorBoxIsReadAndClosedWithEnter();
    void wholeSaveWithTheKeyboardAlone();
};

namespace {

QAccessible::Role roleOf(cvt::layout::Kind kind)
{
    using K = cvt::layout::Kind;
    switch (kind) {
    case K::Picture: return QAccessible::Graphic;
    case K::PushButton: return QAccessible::Button;
    case K::Memo: return QAccessible::EditableText;
    case K::MenuItem: return QAccessible::MenuItem;
    case K::BevelLine: return QAccessible::Separator;
    case K::SimpleLabel: return QAccessible::StaticText;
    case K::EdgeFrame: return QAccessible::Client;
    case K::Label3D: return QAccessible::StaticText;
    case K::RangeField: return QAccessible::SpinBox;
    case K::CheckGroup: return QAccessible::Grouping;
    case K::GroupBox: return QAccessible::Grouping;
    }
    return QAccessible::NoRole;
}

// One row per control the window's description lists, with the name and
// description the shared rules give it, plus the window and its caption
// band, which the description gives as the window's own.
std::vector<Expected> describedRows(QWidget& form, const cvt::layout::Window& window)
{
    std::vector<Expected> rows = {
        {"window", &form, QAccessible::Window, fromUtf8(window.caption), {}, {}},
        {"caption band", form.findChild<QObject*>("LMDFormStyler1"), QAccessible::TitleBar,
         fromUtf8(window.caption), {}, {}},
    };
    if (window.captionStyle.closeBox)
        rows.push_back({"close box", form.findChild<QObject*>("CloseBox"), QAccessible::Button,
                        fromUtf8(cvt::text::SystemMenuClose), {}, {}});
    for (const cvt::layout::Control& c : window.controls) {
        Expected row{fromUtf8(c.name), form.findChild<QObject*>(fromUtf8(c.name)),
                     roleOf(c.kind),
                     QString::fromStdString(cvt::layout::accessibleName(window, c)),
                     QString::fromStdString(cvt::layout::accessibleDescription(window, c)),
                     {}};
        if (c.kind == cvt::layout::Kind::Memo)
            row.value = joined(c.lines);
        rows.push_back(row);
    }
    return rows;
}

}  // namespace

void AccessibilityTest::mainWindowControls()
{
    cvt::test::TempDir dir;
    cvt::IniStore ini(dir.file("cvtk.INI"));
    // Distinct values, so a field reporting another's value shows.
    const int shown[cvt::CategoryCount] = {12000, 6100, 7200, 8300, 9400, 9000, 13500, 18600};
    for (size_t i = 0; i < cvt::CategoryCount; ++i)
        ini.writeInteger("settings", cvt::Categories[i].settingsKey, shown[i]);
    ini.writeInteger("settings", "flash", 1);
    TForm2 form(ini);

    std::vector<Expected> rows = describedRows(form, cvt::layout::Form2);
    for (Expected& row : rows)
        for (size_t i = 0; i < cvt::CategoryCount; ++i)
            if (row.object == form.rangeFields[i])
                row.value = QString::number(shown[i]);
    rows.push_back({"option item", form.goptions->item(0), QAccessible::CheckBox,
                    fromUtf8(cvt::text::ReduceFlashesItem), fromUtf8(cvt::text::OptionsHint),
                    {}});
    checkRows(rows);
    if (QTest::currentTestFailed())
        return;

    // The texts themselves, so a wrong table shows too.
    QAccessibleInterface* aircraft = accessible(form.findChild<QObject*>("LMDSpinEdit5"));
    QCOMPARE(aircraft->text(QAccessible::Name), QString("Aircraft"));
    QCOMPARE(aircraft->text(QAccessible::Description),
             QString("Changes the range at which the maximum detail for all Aircraft displays. "
                     "Click to change by 100ft."));
    QCOMPARE(aircraft->text(QAccessible::Value), QString("12000"));
    QCOMPARE(accessible(form.findChild<QObject*>("LMDSpinEdit4"))->text(QAccessible::Name),
             QString("Fire"));
    QCOMPARE(accessible(form.goptions)->text(QAccessible::Name), QString("Options"));
    QCOMPARE(accessible(form.goptions->item(0))->text(QAccessible::Name),
             QString("Reduce bullet impact flashes"));
    QCOMPARE(accessible(form.Memo1)->text(QAccessible::Name), QString("Instructions"));
    QCOMPARE(accessible(form.Save1)->text(QAccessible::Description), QString("Save Changes"));
    QCOMPARE(accessible(&form)->text(QAccessible::Name),
             QString("Corvane 3D Graphics Tweak Utility"));

    // The menu bar's items are the commands, in order.
    QAccessibleInterface* bar = accessible(form.MainMenu1);
    QCOMPARE(bar->role(), QAccessible::MenuBar);
    QCOMPARE(bar->childCount(), 5);
    QCOMPARE(bar->child(0)->object(), form.Exit1);
    QCOMPARE(bar->child(1)->object(), form.Save1);
    QCOMPARE(bar->child(2)->object(), form.About1);
    QCOMPARE(bar->child(3)->object(), form.Open1);
    QCOMPARE(bar->child(4)->object(), form.Restore1);
    QCOMPARE(accessible(form.Restore1)->text(QAccessible::Name), QString("Restore"));
    QCOMPARE(accessible(form.Restore1)->text(QAccessible::Description),
             QString("Put back the game's own values."));
    QCOMPARE(bar->child(1)->parent()->object(), form.MainMenu1);

    // Each painted label names the field beside it.
    for (size_t i = 0; i < cvt::CategoryCount; ++i) {
        QAccessibleInterface* field = accessible(form.rangeFields[i]);
        const auto labelledBy = field->relations(QAccessible::Label);
        QCOMPARE(labelledBy.size(), 1);
        QCOMPARE(labelledBy.first().first->object()->objectName(),
                 fromUtf8(cvt::layout::CategoryRows[i].label));
    }

    // The option's state is its tick.
    QVERIFY(accessible(form.goptions->item(0))->state().checkable);
    QVERIFY(accessible(form.goptions->item(0))->state().checked);
    form.goptions->setValue(0);
    QVERIFY(!accessible(form.goptions->item(0))->state().checked);
    QVERIFY(accessible(form.Memo1)->state().readOnly);

    // The path label reads what it shows once the data file is known.
    form.SL1->setCaption("/games/cv3d/OBJDAT.DAT");
    QCOMPARE(accessible(form.SL1)->text(QAccessible::Name), QString("/games/cv3d/OBJDAT.DAT"));

    QStringList unnamed;
    checkNothingUnnamed(accessible(&form), unnamed);
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(", ")));
}

void AccessibilityTest::welcomeWindowControls()
{
    cvt::test::TempDir dir;
    TForm1 form(cvt::IniStore(dir.file("cvtk.INI")));
    checkRows(describedRows(form, cvt::layout::Form1));
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(accessible(form.Button5)->text(QAccessible::Name), QString("Continue"));
    QCOMPARE(accessible(form.Memo1)->text(QAccessible::Name),
             QString("Welcome to the Corvane 3D Graphics Tweak Program!"));

    QStringList unnamed;
    checkNothingUnnamed(accessible(&form), unnamed);
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(", ")));
}

// The value is the number shown, even out of range or while typed; reading
// it changes nothing, and setting it or stepping keeps the field's rules.
void AccessibilityTest::rangeFieldIsASpinBoxWithItsValue()
{
    cvt::ui::RangeField field;
    field.setValue(39950);
    QAccessibleInterface* iface = accessible(&field);
    QCOMPARE(iface->role(), QAccessible::SpinBox);
    QCOMPARE(iface->childCount(), 0);  // the spin buttons are its actions
    QAccessibleValueInterface* value = iface->valueInterface();
    QAccessibleTextInterface* text = iface->textInterface();
    QAccessibleEditableTextInterface* editable = iface->editableTextInterface();
    QAccessibleActionInterface* actions = iface->actionInterface();
    QVERIFY(value && text && editable && actions);

    QCOMPARE(value->minimumValue().toInt(), 1000);
    QCOMPARE(value->maximumValue().toInt(), 40000);
    QCOMPARE(value->minimumStepSize().toInt(), 100);
    QCOMPARE(value->currentValue().toInt(), 39950);

    actions->doAction(QAccessibleActionInterface::increaseAction());
    QCOMPARE(field.text(), QString("40000"));
    actions->doAction(QAccessibleActionInterface::decreaseAction());
    QCOMPARE(value->currentValue().toInt(), 39900);

    value->setCurrentValue(50000);
    QCOMPARE(field.text(), QString("40000"));
    value->setCurrentValue(-5);
    QCOMPARE(field.text(), QString("1000"));

    field.setText("45000");  // typed, not yet brought into range
    QCOMPARE(value->currentValue().toInt(), 45000);
    QCOMPARE(iface->text(QAccessible::Value), QString("45000"));
    QCOMPARE(text->text(0, text->characterCount()), QString("45000"));
    field.clear();
    QCOMPARE(value->currentValue().toInt(), 1000);
    QCOMPARE(field.text(), QString());  // reading left it as it was

    // Text put in by assistive technology follows the typing rule.
    editable->insertText(0, "12x");
    QCOMPARE(field.text(), QString());
    editable->insertText(0, "1250");
    editable->replaceText(2, 3, "0");
    QCOMPARE(field.text(), QString("1200"));
    editable->deleteText(0, 1);
    QCOMPARE(field.text(), QString("200"));
    field.setSelection(1, 2);
    int start = -1, end = -1;
    text->selection(0, &start, &end);
    QCOMPARE(std::make_pair(start, end), std::make_pair(1, 3));
}

void AccessibilityTest::aboutBoxTextsAndKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("closed with Enter") << int(Qt::Key_Return);
    QTest::newRow("closed with Escape") << int(Qt::Key_Escape);
}

void AccessibilityTest::aboutBoxTextsAndKeys()
{
    QFETCH(int, key);
    cvt::ui::AboutBox box;
    box.setEffectDelay(1);
    QStringList texts;
    bool shown = false;
    whenModalShows([&](QWidget* modal) {
        shown = modal == &box;
        QAccessibleInterface* iface = accessible(modal);
        for (int i = 0; i < iface->childCount(); ++i)
            if (iface->child(i)->role() == QAccessible::StaticText)
                texts << iface->child(i)->text(QAccessible::Name);
        QCOMPARE(iface->role(), QAccessible::Dialog);
        QCOMPARE(iface->text(QAccessible::Name), fromUtf8(cvt::text::AboutCaption));
        press(Qt::Key(key));
    });
    cvt::ui::Dialogs().execModal(box);
    QVERIFY(shown);
    QVERIFY(!box.isVisible());
    for (const char* t : {cvt::text::AboutProductName, cvt::text::AboutDescription,
                          cvt::text::AboutMakers, cvt::text::AboutWebHint})
        QVERIFY2(texts.contains(fromUtf8(t)), t);
    QVERIFY(texts.contains("Version: 04ZUZ01 (release " CORV_VERSION ")"));
}

void AccessibilityTest::errorBoxIsReadAndClosedWithEnter()
{
    QWidget owner;
    owner.show();
    QVERIFY(QTest::qWaitForWindowActive(&owner));
    QString name, value;
    QAccessible::Role role{};
    whenModalShows([&](QWidget* modal) {
        QAccessibleInterface* iface = accessible(modal);
        role = iface->role();
        name = iface->text(QAccessible::Name);
        value = iface->text(QAccessible::Value);
        press(Qt::Key_Return);
    });
    QElapsedTimer took;
    took.start();
    cvt::ui::Dialogs().errorBox(&owner, fromUtf8(cvt::text::ApplicationTitle), "File not found.");
    QVERIFY2(took.elapsed() < 3000, "Enter did not close the box");
    QCOMPARE(role, QAccessible::AlertMessage);
    QCOMPARE(name, QString("Corvane Graphics Tweak Utility"));
    QCOMPARE(value, QString("File not found."));
}

// From the welcome window to a Save and the end, with no mouse: Enter on
// Continue, the fields by typing in tab order, the option by Space, the
// menu by F10 and by Alt with the arrow keys and Enter.
void AccessibilityTest::wholeSaveWithTheKeyboardAlone()
{
    cvt::test::TempDir dir;
    const std::string data = dir.file("objdat.dat");
    const std::string original = cvt::test::makeDataFile(Records);
    cvt::test::writeBytes(data, original);
    cvt::IniStore ini(dir.file("cvtk.INI"));
    ini.writeString("settings", "startdir", data);
    cvt::test::FakeDialogs dialogs;
    auto w = cvt::app::createWindows(ini);
    w.Form3->Timer1->setInterval(1);
    w.Form3->Timer1->start();

    QTRY_VERIFY(w.Form1->isVisible() && QApplication::activeWindow() == w.Form1.get());
    QTRY_COMPARE(cvt::DataFilePath, data);
    QCOMPARE(QApplication::focusWidget(), w.Form1->Button5);
    press(Qt::Key_Return);
    QTRY_VERIFY(QApplication::activeWindow() == w.Form2.get());
    QTRY_COMPARE(QApplication::focusWidget(), w.Form2->rangeFields[0]);

    // Tab order is the category table's order; the last number is above
    // the maximum and comes back as it when Tab leaves the field.
    const QStringList typed{"12000", "6100", "7200", "8300", "9400", "9000", "13500", "45000"};
    for (int i = 0; i < typed.size(); ++i) {
        QCOMPARE(QApplication::focusWidget(), w.Form2->rangeFields[size_t(i)]);
        press(Qt::Key_A, Qt::ControlModifier);
        type(typed[i]);
        press(Qt::Key_Tab);
    }
    QCOMPARE(w.Form2->rangeFields[7]->text(), QString("40000"));

    QCOMPARE(QApplication::focusWidget(), w.Form2->goptions->item(0));
    press(Qt::Key_Space);
    QVERIFY(w.Form2->goptions->item(0)->isChecked());
    QCOMPARE(w.Form2->goptions->value(), 1);
    press(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), w.Form2->Memo1);

    // F10 into the menu bar, right to "Save", Enter.
    press(Qt::Key_F10);
    QCOMPARE(QApplication::focusWidget(), w.Form2->MainMenu1);
    QCOMPARE(w.Form2->MainMenu1->activeAction(), w.Form2->Exit1);
    press(Qt::Key_Right);
    QCOMPARE(w.Form2->MainMenu1->activeAction(), w.Form2->Save1);
    press(Qt::Key_Return);
    QVERIFY(dialogs.errors.isEmpty());
    QVERIFY(!cvt::ui::terminationRequested());
    // The keyboard is back where it was.
    QCOMPARE(QApplication::focusWidget(), w.Form2->Memo1);

    const std::string bytes = cvt::test::readBytes(data);
    const int32_t saved[] = {12000, 6100, 7200, 8300, 9400, 9000, 13500, 40000};
    std::string expected = original;
    auto put = [&](size_t offset, int32_t v) {
        for (size_t b = 0; b < 4; ++b)
            expected[offset + b] = char((uint32_t(v) >> (8 * b)) & 0xFF);
    };
    for (size_t r = 0; r < Records.size(); ++r)
        if (auto i = cvt::categoryIndex(Records[r].code))
            put(rangeOffset(r), saved[*i]);
    const int32_t reduced[] = {5, 8, 11, 15, 20};
    for (size_t k = 0; k < 5; ++k)
        put(rangeOffset(FlashRecord, k), reduced[k]);
    QCOMPARE(bytes, expected);
    for (size_t i = 0; i < cvt::CategoryCount; ++i)
        QCOMPARE(ini.readInteger("settings", cvt::Categories[i].settingsKey, 0), saved[i]);
    QCOMPARE(ini.readInteger("settings", "flash", -1), 1);

    // A lone Alt into the menu bar, right twice to "About", Enter; Escape
    // closes the box.
    bool aboutShown = false;
    whenModalShows([&](QWidget* modal) {
        aboutShown = modal->objectName() == "LMDAboutDlg1";
        press(Qt::Key_Escape);
    });
    pressAlt();
    QCOMPARE(QApplication::focusWidget(), w.Form2->MainMenu1);
    press(Qt::Key_Right);
    press(Qt::Key_Right);
    QCOMPARE(w.Form2->MainMenu1->activeAction(), w.Form2->About1);
    press(Qt::Key_Return);
    QVERIFY(aboutShown);
    QTRY_COMPARE(QApplication::activeWindow(), w.Form2.get());

    // F10 again and "Exit" at once ends the program.
    press(Qt::Key_F10);
    QCOMPARE(w.Form2->MainMenu1->activeAction(), w.Form2->Exit1);
    press(Qt::Key_Return);
    QVERIFY(cvt::ui::terminationRequested());
    QCOMPARE(cvt::test::readBytes(data), bytes);
}

QTEST_MAIN(AccessibilityTest)
#include "tst_accessibility.moc"
