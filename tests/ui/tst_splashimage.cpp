// The splash picture: the built-in artwork decodes to what was drawn, and a
// damaged picture becomes a UserError instead of ending the process.

#include <QBuffer>
#include <QRandomGenerator>
#include <QResource>
#include <QtTest>

#include "app/qt/splashimage.h"
#include "common/errors.h"

namespace {

QByteArray builtInJpeg()
{
    // uncompressedData() gives the JPEG bytes whether or not the resource compiler packed them. A
    // missing resource comes back as an empty array, which the checks in the callers turn into a
    // failure.
    const QResource resource(":/cvtk3a/splash.jpg");
    return resource.uncompressedData();
}

// Allows for JPEG's loss: flat areas come back within a few steps.
bool near(QRgb actual, QRgb expected, int tolerance = 12)
{
    // Each channel is judged alone, so errors don't add up: the sky's blue 0x34 (52) passes from
    // 40 to 64.
    return qAbs(qRed(actual) - qRed(expected)) <= tolerance
        && qAbs(qGreen(actual) - qGreen(expected)) <= tolerance
        && qAbs(qBlue(actual) - qBlue(expected)) <= tolerance;
}

QString describe(QRgb c)
{
    return QStringLiteral("rgb(%1,%2,%3)").arg(qRed(c)).arg(qGreen(c)).arg(qBlue(c));
}

}  // namespace

class TestSplashImage : public QObject {
    Q_OBJECT

private slots:
    // Qt Test pairs a test with its _data slot by name and runs it once per row, so rename the two
    // together.
    void builtInPictureShowsTheArtwork_data();
    void builtInPictureShowsTheArtwork();
    void builtInPictureIsBaseline();
    void stretchedPictureFillsTheSplash();
    void decodeScalesDownNoFurtherThanAsked_data();
    void decodeScalesDownNoFurtherThanAsked();
    void damagedPictureRaisesUserError_data();
    void damagedPictureRaisesUserError();
};

// Flat areas of the artwork drawn by scripts/make_splash.py.
void TestSplashImage::builtInPictureShowsTheArtwork_data()
{
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<QRgb>("colour");
    QTest::newRow("night sky, top left") << QPoint(8, 8) << qRgb(0x0b, 0x16, 0x34);
    QTest::newRow("night sky, top right") << QPoint(1015, 8) << qRgb(0x0b, 0x16, 0x34);
    QTest::newRow("plain, bottom left") << QPoint(8, 700) << qRgb(0x2a, 0x27, 0x40);
    QTest::newRow("setting sun") << QPoint(250, 455) << qRgb(0xff, 0xf1, 0xcf);
    QTest::newRow("lead jet") << QPoint(600, 300) << qRgb(0x15, 0x1a, 0x26);
}

void TestSplashImage::builtInPictureShowsTheArtwork()
{
    QFETCH(QPoint, at);
    QFETCH(QRgb, colour);
    // Without a size the picture comes at its full 1024x768, the coordinates the rows are given
    // in.
    const QImage picture = cvt::loadSplashPicture();
    QCOMPARE(picture.size(), QSize(1024, 768));
    const QRgb actual = picture.pixel(at);
    QVERIFY2(near(actual, colour), qPrintable(describe(actual) + " expected " + describe(colour)));
}

// The picture must stay a baseline JPEG: its frame header is SOF0, not a
// progressive or extended one.
void TestSplashImage::builtInPictureIsBaseline()
{
    const QByteArray jpeg = builtInJpeg();
    QVERIFY(jpeg.startsWith("\xff\xd8"));
    // Start after the two-byte start marker; from here the file is a chain of segments, each 0xff,
    // marker, two length bytes, content.
    qsizetype pos = 2;
    while (pos + 4 <= jpeg.size()) {
        QCOMPARE(quint8(jpeg[pos]), quint8(0xff));
        const auto marker = quint8(jpeg[pos + 1]);
        // Frame headers use 0xc0 to 0xcf, except 0xc4 (Huffman tables), 0xc8 (reserved) and 0xcc
        // (arithmetic conditioning). Without these exceptions a table ahead of the frame header
        // would fail the test.
        if (marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8
            && marker != 0xcc) {
            QCOMPARE(marker, quint8(0xc0));
            return;
        }
        // The big-endian length counts its own two bytes but not the marker's two: length bytes 00
        // 10 mean 16, so pos moves on by 18.
        pos += 2 + (quint8(jpeg[pos + 2]) << 8 | quint8(jpeg[pos + 3]));
    }
    QFAIL("no frame header");
}

void TestSplashImage::stretchedPictureFillsTheSplash()
{
    const QImage picture = cvt::loadSplashPicture(QSize(592, 423));
    QCOMPARE(picture.size(), QSize(592, 423));
    // Stretched, not cropped: the sky is still at the top and the plain at the
    // bottom, at the same fractions of the height.
    QVERIFY(near(picture.pixel(5, 5), qRgb(0x0b, 0x16, 0x34)));
    // Row 700 of 768 becomes 700 * 423 / 768 = 385 in whole numbers, still inside the plain.
    QVERIFY(near(picture.pixel(5, 700 * 423 / 768), qRgb(0x2a, 0x27, 0x40)));
}

// The expected sizes are eighths of 1024x768, in steps of 128x96. The smallest step that covers
// both sides wins: 592x423 needs 5 for the width (640) and 5 for the height (480).
void TestSplashImage::decodeScalesDownNoFurtherThanAsked_data()
{
    QTest::addColumn<QSize>("atLeast");
    QTest::addColumn<QSize>("decoded");
    QTest::newRow("no minimum: full size") << QSize() << QSize(1024, 768);
    QTest::newRow("the splash's client area: 5/8") << QSize(592, 423) << QSize(640, 480);
    // The width alone would need 1/8, but 500 rows are more than 5 * 96 = 480, so 6/8 it is.
    QTest::newRow("height decides: 6/8") << QSize(100, 500) << QSize(768, 576);
    QTest::newRow("exactly 4/8") << QSize(512, 384) << QSize(512, 384);
    QTest::newRow("one pixel more than 4/8") << QSize(513, 384) << QSize(640, 480);
    QTest::newRow("tiny: 1/8") << QSize(16, 16) << QSize(128, 96);
    QTest::newRow("larger than the picture: never enlarged") << QSize(2000, 2000)
                                                             << QSize(1024, 768);
}

void TestSplashImage::decodeScalesDownNoFurtherThanAsked()
{
    QFETCH(QSize, atLeast);
    QFETCH(QSize, decoded);
    const QImage picture = cvt::decodeJpeg(builtInJpeg(), atLeast);
    QCOMPARE(picture.size(), decoded);
    // At 1/8 this point stands for about (16, 16) of the full picture, so it is sky at every
    // scale.
    QVERIFY(near(picture.pixel(2, 2), qRgb(0x0b, 0x16, 0x34)));
}

void TestSplashImage::damagedPictureRaisesUserError_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("reason");

    const QByteArray good = builtInJpeg();
    // left() returns the whole array when asked for more than it holds, so a short picture would
    // slip through the cuts below undamaged.
    QVERIFY(good.size() > 10000);

    QByteArray noise(4096, Qt::Uninitialized);
    // A fixed seed gives the same bytes on every run, so the expected reason stays the same.
    QRandomGenerator random(20010604);
    for (auto& byte : noise)
        byte = char(random.bounded(256));

    // A valid picture in another format: the decoder must refuse it, not fall back on a general
    // image reader.
    QImage small(16, 16, QImage::Format_RGB32);
    small.fill(Qt::blue);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QVERIFY(small.save(&buffer, "PNG"));

    // The scan data starts after the SOS header; cut there, nothing decodes.
    const qsizetype sos = good.indexOf("\xff\xda");
    QVERIFY(sos > 0);

    // Inserting keeps all the original bytes, so the data after the early end marker is still
    // there, unlike in the cut rows.
    QByteArray endInScan = good;
    endInScan.insert(good.size() / 2, "\xff\xd9", 2);

    QTest::newRow("empty") << QByteArray() << "Empty input";
    QTest::newRow("random bytes") << noise << "Not a JPEG file";
    QTest::newRow("PNG") << png << "Not a JPEG file";
    QTest::newRow("only the start marker") << good.left(2) << "";
    QTest::newRow("cut inside the headers") << good.left(300) << "";
    // 14 bytes are the marker (2) and the header of a scan with three components (12), so the cut
    // falls just before the first scan byte.
    QTest::newRow("cut before the scan data") << good.left(sos + 14) << "Premature end";
    QTest::newRow("cut halfway through the scan") << good.left(good.size() / 2)
                                                  << "Premature end";
    QTest::newRow("end marker inside the scan") << endInScan << "Corrupt JPEG data";
}

void TestSplashImage::damagedPictureRaisesUserError()
{
    QFETCH(QByteArray, input);
    QFETCH(QString, reason);
    const QString prefix = "Unable to read the splash picture: ";
    try {
        // Only a UserError counts as a pass: a normal return reaches QFAIL, and another exception
        // type is not caught here.
        cvt::decodeJpeg(input);
        QFAIL("decoded a damaged picture");
    } catch (const cvt::UserError& e) {
        const QString text = QString::fromUtf8(e.what());
        QVERIFY2(text.startsWith(prefix) && text.size() > prefix.size(), qPrintable(text));
        // Only the start of the reason is compared, so the message may go on with details.
        QVERIFY2(text.mid(prefix.size()).startsWith(reason), qPrintable(text));
    }
}

QTEST_MAIN(TestSplashImage)
#include "tst_splashimage.moc"
