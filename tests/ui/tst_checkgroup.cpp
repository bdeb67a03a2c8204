// The check group: its value decides the ticks, setting it is silent, and a
// user's tick or clear makes the value the sum of the ticked items' bits.

#include "ui/qt/widgets/checkgroup.h"

#include <QCheckBox>
#include <QSignalSpy>
#include <QTest>

#include <climits>

using cvt::ui::CheckGroup;

// Drives a group of check boxes from both sides, through setValue and through clicks on its items,
// and compares the number held, the ticks shown and the count of clicked signals. Each slot ending
// in _data supplies the rows for the slot it is named after, which runs once per row. Every test
// builds its own group, so no state passes from one to the next.
class TestCheckGroup : public QObject {
    Q_OBJECT

private slots:
    void startsUntickedWithMinusOne();
    void settingShowsTicksSilently_data();
    void settingShowsTicksSilently();
    void userClick_data();
    void userClick();
    void itemsBeyondTheFirstUseTheirBits();
};

void TestCheckGroup::startsUntickedWithMinusOne()
{
    CheckGroup group(QStringLiteral("Options"), {QStringLiteral("Reduce bullet impact flashes")});
    // Both -1 and 0 show an empty box, so the number is checked as well as the tick.
    QCOMPARE(group.value(), -1);
    QCOMPARE(group.count(), 1);
    QVERIFY(!group.item(0)->isChecked());
}

void TestCheckGroup::settingShowsTicksSilently_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<bool>("ticked");

    QTest::newRow("0 unticked") << 0 << false;
    QTest::newRow("1 ticked") << 1 << true;
    QTest::newRow("2 has bit 0 clear") << 2 << false;
    QTest::newRow("3 has bit 0 set") << 3 << true;
    // All bits of -1 are set, so a test of bit 0 alone would tick the item.
    QTest::newRow("-1 is negative though bit 0 is set") << -1 << false;
    QTest::newRow("the smallest integer") << INT_MIN << false;
}

void TestCheckGroup::settingShowsTicksSilently()
{
    QFETCH(int, value);
    QFETCH(bool, ticked);

    CheckGroup group(QStringLiteral("Options"), {QStringLiteral("item")});
    QSignalSpy clicks(&group, &CheckGroup::clicked);
    group.setValue(1);  // from a ticked start too, so every row changes something or not
    group.setValue(value);
    QCOMPARE(group.item(0)->isChecked(), ticked);
    QCOMPARE(group.value(), value);  // kept as set, not recomputed
    QCOMPARE(clicks.count(), 0);
}

void TestCheckGroup::userClick_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("after");

    QTest::newRow("ticking from 0") << 0 << 1;
    QTest::newRow("clearing from 1") << 1 << 0;
    QTest::newRow("ticking from the design value -1") << -1 << 1;
    // The stored 2 shows no tick, so the click ticks the item and the sum is 1, not 3.
    QTest::newRow("ticking from a stored 2") << 2 << 1;
    QTest::newRow("clearing from a stored 3") << 3 << 0;
}

void TestCheckGroup::userClick()
{
    QFETCH(int, start);
    QFETCH(int, after);

    CheckGroup group(QStringLiteral("Options"), {QStringLiteral("item")});
    group.resize(209, 73);
    group.show();
    QVERIFY(QTest::qWaitForWindowExposed(&group));
    group.setValue(start);
    // Attached after setValue, so the count covers the click alone.
    QSignalSpy clicks(&group, &CheckGroup::clicked);

    QCheckBox* box = group.item(0);
    // Aimed near the left edge, since the default centre can fall outside a short label's
    // clickable area.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
    QCOMPARE(group.value(), after);
    QCOMPARE(box->isChecked(), after == 1);
    QCOMPARE(clicks.count(), 1);
}

void TestCheckGroup::itemsBeyondTheFirstUseTheirBits()
{
    CheckGroup group(QStringLiteral("Options"), {"a", "b", "c"});
    group.resize(209, 100);
    group.show();
    QVERIFY(QTest::qWaitForWindowExposed(&group));
    // 5 is 1 + 4, bits 0 and 2, so the middle item stays clear.
    group.setValue(5);
    QCOMPARE(group.item(0)->isChecked(), true);
    QCOMPARE(group.item(1)->isChecked(), false);
    QCOMPARE(group.item(2)->isChecked(), true);

    QSignalSpy clicks(&group, &CheckGroup::clicked);
    // Adds bit 1: 5 + 2 = 7; clearing item 0 then leaves 6.
    group.item(1)->click();
    QCOMPARE(group.value(), 7);
    group.item(0)->click();
    QCOMPARE(group.value(), 6);
    QCOMPARE(clicks.count(), 2);
}

QTEST_MAIN(TestCheckGroup)
#include "tst_checkgroup.moc"
