// The program's icon is drawn for the size and pixel ratio it is shown at,
// so a high-density screen gets a sharp icon rather than a stretched one.

#include "ui/qt/widgets/windowicon.h"

#include <QPainter>
#include <QtTest>

class WindowIconTest : public QObject {
    Q_OBJECT

private slots:
    void drawnAtTheDevicePixels_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<qreal>("ratio");
        QTest::newRow("caption band, 100%") << 16 << 1.0;
        QTest::newRow("caption band, 200%") << 16 << 2.0;
        QTest::newRow("about box, 150%") << 32 << 1.5;
        QTest::newRow("about box, 200%") << 32 << 2.0;
        QTest::newRow("menu, 256") << 256 << 1.0;
    }
    void drawnAtTheDevicePixels()
    {
        QFETCH(int, size);
        QFETCH(qreal, ratio);
        const int pixels = qRound(size * ratio);
        const QImage expected = cvt::ui::windowIconImage(pixels);

        const QPixmap pixmap = cvt::ui::windowIcon().pixmap(QSize(size, size), ratio);
        QCOMPARE(pixmap.deviceIndependentSize(), QSizeF(size, size));
        QImage image = pixmap.toImage().convertToFormat(expected.format());
        image.setDevicePixelRatio(1);
        QCOMPARE(image, expected);

        // Painted straight onto a high-density surface, as the caption band does.
        QImage canvas(pixels + 8, pixels + 8, QImage::Format_ARGB32_Premultiplied);
        canvas.fill(Qt::transparent);
        canvas.setDevicePixelRatio(ratio);
        {
            QPainter p(&canvas);
            cvt::ui::windowIcon().paint(&p, QRect(0, 0, size, size));
        }
        QImage painted = canvas.copy(0, 0, pixels, pixels);
        painted.setDevicePixelRatio(1);
        QCOMPARE(painted, expected);
    }

    // Larger sizes are drawn, not blown up from the 32-pixel picture.
    void largeSizesAreDrawnAnew()
    {
        const QImage large = cvt::ui::windowIconImage(64);
        const QImage blownUp = cvt::ui::windowIconImage(32).scaled(64, 64);
        QVERIFY(large != blownUp.convertToFormat(large.format()));
        QCOMPARE(large.size(), QSize(64, 64));
        // Still the same picture: the night sky in the middle of each side.
        QCOMPARE(large.pixelColor(6, 40), QColor(0, 0, 128));
        QCOMPARE(large.pixelColor(1, 1).alpha(), 0);
    }
};

QTEST_MAIN(WindowIconTest)
#include "tst_windowicon.moc"
