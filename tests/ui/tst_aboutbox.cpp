// The About box opens from its centre outwards and closes with OK; hints
// on every window use the rounded aqua style.

#include "common/windowtexts.h"
#include "corvversion.h"
#include "ui/qt/widgets/aboutbox.h"
#include "ui/qt/widgets/hintstyle.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolTip>

using cvt::ui::AboutBox;
using cvt::ui::HintStyle;

class TestAboutBox : public QObject {
    Q_OBJECT

private slots:
    void opensFromTheCentreOutwards();
    void showsTheProductAndClosesWithOk();
    void hintsAreRoundedAquaInTheHintFont();
};

void TestAboutBox::opensFromTheCentreOutwards()
{
    AboutBox box;
    QCOMPARE(box.effectDelay(), 75);
    box.show();
    QVERIFY(box.effectRunning());

    // Watch the revealed part while the effect runs.
    QList<QRect> shown{box.mask().boundingRect()};
    QElapsedTimer clock;
    clock.start();
    while (box.effectRunning() && clock.elapsed() < 10000) {
        QTest::qWait(5);
        const QRect now = box.mask().boundingRect();
        if (box.effectRunning() && now != shown.back())
            shown.append(now);
    }
    QVERIFY(!box.effectRunning());
    QVERIFY(box.mask().isEmpty());  // fully shown, nothing masked any more

    QVERIFY2(shown.size() >= 2, "the effect went straight to the end");
    for (qsizetype i = 0; i < shown.size(); ++i) {
        const QRect r = shown[i];
        QVERIFY(!r.isEmpty());
        QVERIFY(r.width() < box.width() && r.height() < box.height());
        QVERIFY(qAbs(r.center().x() - box.rect().center().x()) <= 1);
        QVERIFY(qAbs(r.center().y() - box.rect().center().y()) <= 1);
        if (i > 0)
            QVERIFY(r.width() > shown[i - 1].width() && r.height() > shown[i - 1].height());
    }
}

void TestAboutBox::showsTheProductAndClosesWithOk()
{
    AboutBox box;
    box.setEffectDelay(1);
    QVERIFY(box.isModal());
    QCOMPARE(box.windowTitle(), QString::fromUtf8(cvt::text::AboutCaption));
    // Closed with OK alone: a caption without a close box or system menu.
    QVERIFY(!box.findChild<QObject*>("CloseBox"));
    QVERIFY(!box.findChild<QObject*>("SystemMenu"));
    auto* name = box.findChild<QLabel*>(QStringLiteral("productName"));
    QVERIFY(name);
    QCOMPARE(name->text(), QString::fromUtf8(cvt::text::AboutProductName));
    QCOMPARE(name->font().pointSize(), 18);

    QStringList lines;
    for (QLabel* label : box.findChildren<QLabel*>())
        lines << label->text();
    for (const char* line : {cvt::text::AboutDescription, cvt::text::AboutMakers,
                             cvt::text::AboutWebHint})
        QVERIFY2(lines.contains(QString::fromUtf8(line)), line);
    // The version the box always showed, and beside it this release's.
    QVERIFY2(lines.contains(QStringLiteral("Version: 04ZUZ01 (release " CORV_VERSION ")")),
             qPrintable(lines.join(" | ")));
    // No made-up address: the program has no web page, and a reserved
    // example address answers no one.
    for (const QString& line : lines)
        QVERIFY2(!line.contains("example.") && !line.contains("http"), qPrintable(line));

    // Run it modally, as the window does, and press OK.
    QTimer::singleShot(0, &box, [&box] {
        auto* ok = box.findChild<QPushButton*>();
        QVERIFY(ok);
        QCOMPARE(ok->text(), QStringLiteral("OK"));
        ok->click();
    });
    QCOMPARE(box.exec(), int(QDialog::Accepted));
}

void TestAboutBox::hintsAreRoundedAquaInTheHintFont()
{
    HintStyle::install();
    HintStyle::install();  // a second window installing it changes nothing
    QVERIFY(qobject_cast<HintStyle*>(QApplication::style()));

    QWidget window;
    window.resize(200, 100);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QToolTip::showText(window.mapToGlobal(QPoint(10, 10)), QStringLiteral("a hint\nof two lines"),
                       &window);
    QWidget* tip = nullptr;
    QTRY_VERIFY((tip = [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->inherits("QTipLabel") && w->isVisible())
                return w;
        return static_cast<QWidget*>(nullptr);
    }()));

    QCOMPARE(tip->palette().color(tip->backgroundRole()), QColor(0, 255, 255));
    QCOMPARE(tip->palette().color(tip->foregroundRole()),
             QApplication::palette().color(QPalette::ToolTipText));
    QCOMPARE(tip->font().pixelSize(), 11);
    QCOMPARE(tip->font().family(), QStringLiteral("MS Sans Serif"));
    // Rounded: the corners are cut away, the middle is not.
    const QRegion mask = tip->mask();
    QVERIFY(!mask.isEmpty());
    QVERIFY(!mask.contains(QPoint(0, 0)));
    QVERIFY(!mask.contains(QPoint(tip->width() - 1, tip->height() - 1)));
    QVERIFY(mask.contains(tip->rect().center()));
    QToolTip::hideText();
}

QTEST_MAIN(TestAboutBox)
#include "tst_aboutbox.moc"
