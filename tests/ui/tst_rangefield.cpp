// The range field: steps stop at the bounds, typing keeps what was typed
// until the focus leaves, and unreadable text reads as the minimum.

#include "ui/qt/widgets/rangefield.h"

#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <climits>

using cvt::ui::RangeField;

namespace {

// A window that records the keys its controls hand on to it.
class KeyWindow : public QWidget {
public:
    // Key codes in order of arrival. Qt passes a key press that a child ignores on to its parent,
    // so these are the keys the field did not use.
    QList<int> keys;

protected:
    void keyPressEvent(QKeyEvent* event) override { keys.append(event->key()); }
};

// Sends one wheel event to the middle of the widget. Only the angle is filled in, where 120 is one
// notch of a usual mouse wheel and positive is away from the user. sendEvent() delivers it before
// returning, so the widget need not be shown and the text can be read right after.
void sendWheel(QWidget* w, int deltaY)
{
    const QPointF at(w->width() / 2.0, w->height() / 2.0);
    QWheelEvent event(at, w->mapToGlobal(at), QPoint(), QPoint(0, deltaY), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &event);
}

}  // namespace

// QtTest pairs each table with its test by name: keys_data() fills the rows and keys() runs once
// per row. Most tests use a bare field and send events straight to it. Those about focus or held
// buttons show a window first, because focus needs an active one. The limits seen throughout are
// 1000 and 40000, with steps of 100 and 1000.
class TestRangeField : public QObject {
    Q_OBJECT

private slots:
    void startsAtTheMinimum();
    void keys_data();
    void keys();
    void wheel_data();
    void wheel();
    void spinButtonsStepAndRepeatWhileHeld();
    void enterAndEscapeGoToTheWindow();
    void focusOut_data();
    void focusOut();
    void lettersNeverGetIn_data();
    void lettersNeverGetIn();
    void reading_data();
    void reading();
    void settingClamps_data();
    void settingClamps();
};

void TestRangeField::startsAtTheMinimum()
{
    RangeField field;
    QCOMPARE(field.text(), QStringLiteral("1000"));
    QCOMPARE(field.size(), QSize(65, 25));
    // The mask drops the vertical bits, which are stored in the same value and do not matter here.
    QCOMPARE(field.alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
}

void TestRangeField::keys_data()
{
    // Put in as text, not as a value, so a row can start outside the limits or empty.
    QTest::addColumn<QString>("start");
    QTest::addColumn<QTestEventList>("events");
    QTest::addColumn<QString>("expected");
    // How many refused() signals the keys must cause, one for each character turned away.
    QTest::addColumn<int>("refused");

    // Builds a list of key clicks that keys() plays back later, since the field does not exist yet
    // while the table is filled.
    auto keys = [](std::initializer_list<Qt::Key> list) {
        QTestEventList events;
        for (Qt::Key k : list)
            events.addKeyClick(k);
        return events;
    };
    auto typed = [](const char* text) {
        QTestEventList events;
        events.addKeyClicks(QString::fromLatin1(text));
        return events;
    };

    QTest::newRow("up adds a line step") << "1000" << keys({Qt::Key_Up}) << "1100" << 0;
    QTest::newRow("down subtracts a line step") << "5000" << keys({Qt::Key_Down}) << "4900" << 0;
    QTest::newRow("down at the minimum stays") << "1000" << keys({Qt::Key_Down}) << "1000" << 0;
    // 39950 + 100 is 40050, which is cut to 40000. A step that would overshoot is shortened, not
    // dropped.
    QTest::newRow("up 50 below the maximum gives the maximum")
        << "39950" << keys({Qt::Key_Up}) << "40000" << 0;
    QTest::newRow("page up adds a page step") << "5000" << keys({Qt::Key_PageUp}) << "6000" << 0;
    QTest::newRow("page up from 39500 gives the maximum")
        << "39500" << keys({Qt::Key_PageUp}) << "40000" << 0;
    QTest::newRow("page down from 1500 gives the minimum")
        << "1500" << keys({Qt::Key_PageDown}) << "1000" << 0;
    QTest::newRow("page up twice at the maximum stays")
        << "40000" << keys({Qt::Key_PageUp, Qt::Key_PageUp}) << "40000" << 0;
    // The step is taken from the typed number and cut afterwards: 45000 - 100 = 44900 gives 40000.
    // Cutting first would give 39900.
    QTest::newRow("a step from a typed number above the maximum clamps")
        << "45000" << keys({Qt::Key_Down}) << "40000" << 0;
    // In the same order, -5 + 100 = 95 gives 1000, not 1100.
    QTest::newRow("a step from a typed number below the minimum clamps")
        << "-5" << keys({Qt::Key_Up}) << "1000" << 0;
    // Empty text reads as the minimum, so this is 1000 + 100.
    QTest::newRow("a step from empty text starts at the minimum")
        << "" << keys({Qt::Key_Up}) << "1100" << 0;
    // INT_MAX + 100 does not fit in an int. A wrapped sum would be negative and end at 1000, so
    // the result 40000 shows that it did not wrap.
    QTest::newRow("a step from the largest typed integer does not overflow")
        << QString::number(INT_MAX) << keys({Qt::Key_Up}) << "40000" << 0;
    QTest::newRow("digits are typed") << "" << typed("12345") << "12345" << 0;
    // Characters are judged one by one while typing, so text that is not a number can stand in the
    // field until it is read or left.
    QTest::newRow("plus and minus are typed") << "" << typed("-5+") << "-5+" << 0;
    QTest::newRow("backspace works") << "1000" << keys({Qt::Key_Backspace}) << "100" << 0;
    // Four refusals: the a, the point, the space and the b. The three digits go in around them.
    QTest::newRow("letters, points and spaces are refused")
        << "" << typed("1a2. b3") << "123" << 4;
    QTest::newRow("typing out of range is kept") << "" << typed("45000") << "45000" << 0;
    // A letter typed with Alt, AltGr or the logo key would be typed in.
    auto chord = [](Qt::Key key, Qt::KeyboardModifiers modifiers) {
        QTestEventList events;
        events.addKeyClick(key, modifiers);
        return events;
    };
    QTest::newRow("Alt with a letter is refused")
        << "13000" << chord(Qt::Key_S, Qt::AltModifier) << "13000" << 1;
    // Windows reports AltGr as Ctrl+Alt, so this pair counts as typing and not as a command.
    QTest::newRow("Ctrl+Alt with a letter is refused")
        << "13000" << chord(Qt::Key_Q, Qt::ControlModifier | Qt::AltModifier) << "13000" << 1;
    QTest::newRow("the logo key with a letter is refused")
        << "13000" << chord(Qt::Key_E, Qt::MetaModifier) << "13000" << 1;
    // The modifier alone is no reason to refuse: the 0 is added at the end and 1300 becomes 13000.
    QTest::newRow("Alt with a digit types it")
        << "1300" << chord(Qt::Key_0, Qt::AltModifier) << "13000" << 0;
    QTest::newRow("Ctrl with a letter is a command, not a refusal")
        << "13000" << chord(Qt::Key_S, Qt::ControlModifier) << "13000" << 0;
}

void TestRangeField::keys()
{
    QFETCH(QString, start);
    QFETCH(QTestEventList, events);
    QFETCH(QString, expected);
    QFETCH(int, refused);

    RangeField field;
    // setText() leaves the cursor at the end, so typed characters are appended and Backspace
    // removes the last digit.
    field.setText(start);
    QSignalSpy refusals(&field, &RangeField::refused);
    events.simulate(&field);
    QCOMPARE(field.text(), expected);
    QCOMPARE(refusals.count(), refused);
}

void TestRangeField::wheel_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QList<int>>("deltas");
    QTest::addColumn<QString>("expected");

    QTest::newRow("one notch up") << "1000" << QList<int>{120} << "1100";
    QTest::newRow("two notches down") << "5000" << QList<int>{-240} << "4800";
    // 60 + 60 makes one full notch, so the field has to carry the remainder from one event to the
    // next.
    QTest::newRow("two half notches make one step") << "1000" << QList<int>{60, 60} << "1100";
    QTest::newRow("a half notch does nothing") << "1000" << QList<int>{60} << "1000";
    QTest::newRow("wheel stops at the maximum") << "39950" << QList<int>{120} << "40000";
    // Three notches down from 1050 would be 750, so the minimum stops it.
    QTest::newRow("wheel stops at the minimum") << "1050" << QList<int>{-360} << "1000";
}

void TestRangeField::wheel()
{
    QFETCH(QString, start);
    QFETCH(QList<int>, deltas);
    QFETCH(QString, expected);

    RangeField field;
    field.setText(start);
    for (int d : deltas)
        sendWheel(&field, d);
    QCOMPARE(field.text(), expected);
}

void TestRangeField::spinButtonsStepAndRepeatWhileHeld()
{
    RangeField field;
    field.show();
    QVERIFY(QTest::qWaitForWindowExposed(&field));
    QToolButton* up = field.upButton();
    QToolButton* down = field.downButton();
    // Both ends are checked: the button lies inside the field and in its right half.
    QVERIFY(up->geometry().right() < field.width() && up->geometry().left() > field.width() / 2);

    QTest::mouseClick(up, Qt::LeftButton);
    QCOMPARE(field.text(), QStringLiteral("1100"));
    QTest::mouseClick(down, Qt::LeftButton);
    // The second click down starts from 1000 already and must leave it there.
    QTest::mouseClick(down, Qt::LeftButton);
    QCOMPARE(field.text(), QStringLiteral("1000"));

    // Held down, the button goes on stepping.
    QTest::mousePress(up, Qt::LeftButton);
    // One click gives 1100, so 1300 can be reached only if the held button repeats. The wait is
    // generous because the first repeat comes after a delay.
    QTRY_VERIFY_WITH_TIMEOUT(field.text().toInt() >= 1300, 5000);
    QTest::mouseRelease(up, Qt::LeftButton);
    // Read after the release, so a step made by the release itself is included and only later ones
    // would fail the test.
    const QString released = field.text();
    // Three intervals leave time for a timer that was not stopped to step again.
    QTest::qWait(3 * RangeField::RepeatIntervalMs);
    QCOMPARE(field.text(), released);
}

void TestRangeField::enterAndEscapeGoToTheWindow()
{
    KeyWindow window;
    auto* field = new RangeField(&window);
    field->setText(QStringLiteral("2000"));
    QTest::keyClick(field, Qt::Key_Return);
    QTest::keyClick(field, Qt::Key_Enter);
    QTest::keyClick(field, Qt::Key_Escape);
    // The field uses this key itself: it moves 2000 to 2100 and must be missing from the window's
    // list.
    QTest::keyClick(field, Qt::Key_Up);
    QCOMPARE(window.keys, (QList<int>{Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}));
    QCOMPARE(field->text(), QStringLiteral("2100"));
}

void TestRangeField::focusOut_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<Qt::FocusReason>("reason");
    QTest::addColumn<QString>("expected");

    QTest::newRow("Tab after a number above the maximum")
        << "45000" << Qt::TabFocusReason << "40000";
    QTest::newRow("Tab after a number below the minimum") << "-5" << Qt::TabFocusReason << "1000";
    QTest::newRow("a click elsewhere after 999") << "999" << Qt::MouseFocusReason << "1000";
    QTest::newRow("a number in range stays") << "12345" << Qt::TabFocusReason << "12345";
    QTest::newRow("empty text shows the minimum") << "" << Qt::TabFocusReason << "1000";
    // Keeps a number as typed while the user goes to a menu. The Save test in the main window
    // tests depends on it to store 45000.
    QTest::newRow("the menu bar taking the keys is not leaving")
        << "45000" << Qt::MenuBarFocusReason << "45000";
    QTest::newRow("a popup is not leaving") << "45000" << Qt::PopupFocusReason << "45000";
}

void TestRangeField::focusOut()
{
    QFETCH(QString, typed);
    QFETCH(Qt::FocusReason, reason);
    QFETCH(QString, expected);

    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* field = new RangeField(&window);
    // Gives the focus somewhere to go; without a second control Tab would have no other place to
    // move to.
    auto* other = new QLineEdit(&window);
    layout->addWidget(field);
    layout->addWidget(other);
    window.show();
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    field->setFocus();
    QTRY_VERIFY(field->hasFocus());

    field->selectAll();
    // Emptied and typed by keys, as a user would do it. For the empty row nothing is typed and the
    // field stays blank until it is left.
    QTest::keyClick(field, Qt::Key_Delete);
    QTest::keyClicks(field, typed);
    QCOMPARE(field->text(), typed);
    // A real Tab press brings its own focus reason. The other reasons cannot be made by a key
    // here, so they are handed to setFocus() directly.
    if (reason == Qt::TabFocusReason)
        QTest::keyClick(field, Qt::Key_Tab);
    else
        other->setFocus(reason);
    QTRY_VERIFY(!field->hasFocus());
    QCOMPARE(field->text(), expected);
}

// The number stays as it is when the field is left after letters were
// tried, by a key chord or by pasting: none got in, so there is nothing
// for the field to replace.
void TestRangeField::lettersNeverGetIn_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("pasted");  // empty: Alt+S instead
    QTest::addColumn<QString>("expected");

    QTest::newRow("Alt+S") << "13000" << "" << "13000";
    QTest::newRow("pasted letters") << "13000" << "s" << "13000";
    // Shows that pasting works at all; otherwise the row with pasted letters would pass for the
    // wrong reason.
    QTest::newRow("pasted digits go in") << "1300" << "0" << "13000";
}

void TestRangeField::lettersNeverGetIn()
{
    QFETCH(QString, typed);
    QFETCH(QString, pasted);
    QFETCH(QString, expected);

    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* field = new RangeField(&window);
    layout->addWidget(field);
    // The target for the Tab below, which has to take the focus out of the field.
    layout->addWidget(new QLineEdit(&window));
    window.show();
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    field->setFocus();
    QTRY_VERIFY(field->hasFocus());

    field->selectAll();
    QTest::keyClicks(field, typed);
    if (pasted.isEmpty()) {
        QTest::keyClick(field, Qt::Key_S, Qt::AltModifier);
    } else {
        // Replaces whatever the clipboard of the session holds.
        QApplication::clipboard()->setText(pasted);
        field->paste();
    }
    QTest::keyClick(field, Qt::Key_Tab);
    QTRY_VERIFY(!field->hasFocus());
    QCOMPARE(field->text(), expected);
    // The text alone could hide a field that shows one number and returns another.
    QCOMPARE(field->value(), expected.toInt());
}

void TestRangeField::reading_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value");
    // The text after value() has been called, not straight after it was set.
    QTest::addColumn<QString>("shown");

    QTest::newRow("a number in range") << "12000" << 12000 << "12000";
    // Reading does not apply the limits; that happens on a step or when the field is left.
    QTest::newRow("above the maximum, as typed") << "45000" << 45000 << "45000";
    QTest::newRow("below the minimum, as typed") << "-5" << -5 << "-5";
    QTest::newRow("a leading plus") << "+2500" << 2500 << "+2500";
    QTest::newRow("empty") << "" << 1000 << "1000";
    QTest::newRow("a lone minus") << "-" << 1000 << "1000";
    QTest::newRow("signs inside the number") << "12-3" << 1000 << "1000";
    QTest::newRow("pasted letters") << "12k" << 1000 << "1000";
    // Past 2147483647 the text counts as unreadable, so the result is the minimum and not the
    // maximum.
    QTest::newRow("too large for an integer") << "99999999999" << 1000 << "1000";
}

void TestRangeField::reading()
{
    QFETCH(QString, text);
    QFETCH(int, value);
    QFETCH(QString, shown);

    RangeField field;
    field.setText(text);
    // The order matters: value() replaces unreadable text with the minimum as it reads. setText()
    // leaves such text alone, as the rows of keys() that start from empty text show.
    QCOMPARE(field.value(), value);
    QCOMPARE(field.text(), shown);
}

void TestRangeField::settingClamps_data()
{
    // Wider than int, so a large stored number reaches the field uncut and is limited there.
    QTest::addColumn<qint64>("set");
    QTest::addColumn<QString>("shown");

    QTest::newRow("in range") << qint64(12000) << "12000";
    QTest::newRow("the maximum") << qint64(40000) << "40000";
    QTest::newRow("above the maximum") << qint64(50000) << "40000";
    QTest::newRow("zero, a missing settings key") << qint64(0) << "1000";
    QTest::newRow("negative") << qint64(-5) << "1000";
    QTest::newRow("the smallest integer") << qint64(INT_MIN) << "1000";
}

void TestRangeField::settingClamps()
{
    QFETCH(qint64, set);
    QFETCH(QString, shown);

    RangeField field;
    // Unlike typed text, a value set by the program is brought within the limits at once, so text
    // and value agree straight away.
    field.setValue(set);
    QCOMPARE(field.text(), shown);
    QCOMPARE(field.value(), shown.toInt());
}

// Creates the QApplication that widgets, focus and the clipboard need, then runs the private
// slots. The moc file after it is needed because the Q_OBJECT class is defined in this source
// file.
QTEST_MAIN(TestRangeField)
#include "tst_rangefield.moc"
