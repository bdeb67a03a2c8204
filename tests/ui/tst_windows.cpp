// The windows as laid out: the welcome window's text and button, the
// splash's picture, and the caption band every window paints itself.

#include "app/qt/cvtk3a.h"
#include "fakedialogs.h"
#include "settings/cvtkini.h"
#include "support/testfiles.h"
#include "ui/qt/cvtk1.h"
#include "ui/qt/widgets/captionband.h"
#include "ui/qt/widgets/picturebox.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSet>
#include <QTextBlock>
#include <QtTest>

class WindowsTest : public QObject {
    Q_OBJECT

private slots:
    void welcomeWindow()
    {
        cvt::test::TempDir dir;
        TForm1 form(cvt::IniStore(dir.file("cvtk.INI")));
        QCOMPARE(form.clientArea()->size(), QSize(409, 241));
        QCOMPARE(form.Memo1->geometry(), QRect(8, 0, 393, 201));
        QCOMPARE(form.Button5->geometry(), QRect(120, 208, 161, 25));
        QCOMPARE(form.Button5->text(), QString("Continue"));
        // First in the tab order: the focus goes there when shown.
        QCOMPARE(form.focusWidget(), form.Button5);
        QCOMPARE(form.Button5->nextInFocusChain(), form.Memo1);

        const QStringList rows{
            "Welcome to the Corvane 3D Graphics Tweak Program!",
            "",
            "With this program you can set the Maximum Object Detail ranges of the game",
            "in order to view the Emberfell graphics from a greater range thus adding",
            "to the atmosphere of the game.",
            "",
            "WARNING: These settings can have a DRAMATIC impact on the frame rate",
            "of the game. Depending on your computers processor, 3d accelerator and ",
            "associated settings and drivers, you will need to find an acceptable balance",
            "between frame rates and detail ranges.",
            "", "", "", ""};
        QTextDocument* doc = form.Memo1->document();
        QCOMPARE(doc->blockCount(), rows.size());
        for (int i = 0; i < rows.size(); ++i)
            QCOMPARE(doc->findBlockByNumber(i).text(), rows[i]);

        QVERIFY(!form.Memo1->isReadOnly());
        QCOMPARE(form.Memo1->lineWrapMode(), QPlainTextEdit::WidgetWidth);
        QCOMPARE(form.Memo1->wordWrapMode(), QTextOption::WordWrap);
        QCOMPARE(form.Memo1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QCOMPARE(form.Memo1->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    }

    // Stretched to the client area without keeping the aspect ratio: a
    // picture split into a left and a right half keeps the split in the
    // middle of the window.
    void splashPictureIsStretched()
    {
        QImage picture(1024, 768, QImage::Format_RGB32);
        picture.fill(Qt::red);
        for (int y = 0; y < 768; ++y)
            for (int x = 512; x < 1024; ++x)
                picture.setPixel(x, y, qRgb(0, 0, 255));
        TForm3 form(picture);
        form.Timer1->stop();
        QImage shot = form.Image1->grab().toImage();
        QCOMPARE(shot.size(), QSize(592, 423));
        QCOMPARE(QColor(shot.pixel(1, 1)), QColor(Qt::red));
        QCOMPARE(QColor(shot.pixel(290, 422)), QColor(Qt::red));
        QCOMPARE(QColor(shot.pixel(302, 0)), QColor(Qt::blue));
        QCOMPARE(QColor(shot.pixel(591, 422)), QColor(Qt::blue));
    }

    void captionBandGradientAndTitle()
    {
        cvt::test::TempDir dir;
        TForm1 form(cvt::IniStore(dir.file("cvtk.INI")));
        auto* band = form.captionBand();
        QCOMPARE(band->caption(), form.windowTitle());
        QImage shot = band->grab().toImage();
        // The row above the text, icon and close box: the gradient alone.
        QSet<QRgb> colours;
        for (int x = 0; x < shot.width(); ++x)
            colours.insert(shot.pixel(x, 1));
        QCOMPARE(colours.size(), cvt::ui::CaptionBand::Steps);
        QVERIFY(band->geometry().bottom() < form.clientArea()->geometry().top());
    }

    void draggingTheBandMovesTheWindow()
    {
        cvt::test::FakeDialogs dialogs;  // showing it asks for the data file
        cvt::test::TempDir dir;
        TForm1 form(cvt::IniStore(dir.file("cvtk.INI")));
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        const QPoint before = form.pos();
        auto* band = form.captionBand();
        QTest::mousePress(band, Qt::LeftButton, {}, QPoint(100, 8));
        QTest::mouseMove(band, QPoint(140, 28));
        QTest::mouseRelease(band, Qt::LeftButton, {}, QPoint(140, 28));
        QCOMPARE(form.pos(), before + QPoint(40, 20));
    }
};

QTEST_MAIN(WindowsTest)
#include "tst_windows.moc"
