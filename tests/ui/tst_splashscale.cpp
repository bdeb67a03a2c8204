// The splash on a screen scaled to 150 % or 200 % (this test runs at both):
// it holds and paints as many pixels as the screen shows it with, so it is
// as sharp as a picture decoded for that size, not a 1x picture stretched.

#include "app/qt/splashimage.h"
#include "app/qt/startup.h"
#include "support/testfiles.h"
#include "ui/qt/widgets/picturebox.h"

#include <QtMath>
#include <QtTest>

namespace {

// Mean difference per colour channel, 0 to 255.
double meanDifference(const QImage& a, const QImage& b)
{
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    double sum = 0;
    for (int row = 0; row < x.height(); ++row)
        for (int col = 0; col < x.width(); ++col) {
            const QRgb p = x.pixel(col, row), q = y.pixel(col, row);
            sum += qAbs(qRed(p) - qRed(q)) + qAbs(qGreen(p) - qGreen(q)) + qAbs(qBlue(p) - qBlue(q));
        }
    return sum / (3.0 * x.width() * x.height());
}

}  // namespace

class SplashScaleTest : public QObject {
    Q_OBJECT

private slots:
    void sharpAtTheScreensScale()
    {
        cvt::app::configureApplication(*qApp);
        cvt::test::TempDir dir;
        auto w = cvt::app::createWindows(cvt::IniStore(dir.file("cvtk.INI")));
        w.Form3->Timer1->stop();
        const qreal ratio = w.Form3->devicePixelRatio();
        QVERIFY2(ratio > 1.0, "run with QT_SCALE_FACTOR above 1");

        const QSize size = TForm3::ClientSize;
        const QSize pixels(qCeil(size.width() * ratio), qCeil(size.height() * ratio));
        QCOMPARE(w.Form3->Image1->picture().size(), pixels);
        QCOMPARE(w.Form3->Image1->picture().devicePixelRatio(), ratio);

        // What the splash paints, against the picture decoded for this size
        // and against the 1x one stretched to it.
        const QImage shown = w.Form3->Image1->grab().toImage();
        QVERIFY(qAbs(shown.width() - pixels.width()) <= 1 &&
                qAbs(shown.height() - pixels.height()) <= 1);
        const QImage sharp = cvt::loadSplashPicture(size, ratio)
                                 .scaled(shown.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        const QImage soft = cvt::loadSplashPicture(size).scaled(
            shown.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        const double fromSharp = meanDifference(shown, sharp);
        const double fromSoft = meanDifference(shown, soft);
        QVERIFY2(fromSharp * 3 < fromSoft,
                 qPrintable(QString("painted picture differs by %1 from the sharp one and by %2 "
                                    "from the stretched 1x one")
                                .arg(fromSharp)
                                .arg(fromSoft)));
    }
};

QTEST_MAIN(SplashScaleTest)
#include "tst_splashscale.moc"
