// The main window's frame: client area, menu bar commands, path label, and
// every way of closing it ending the program.

#include "settings/cvtkini.h"
#include "support/testfiles.h"
#include "ui/qt/cvtk2.h"
#include "ui/qt/termination.h"
#include "ui/qt/widgets/bevel.h"
#include "ui/qt/widgets/label3d.h"
#include "ui/qt/widgets/simplelabel.h"

#include <QAbstractButton>

#include <QAction>
#include <QMenuBar>
#include <QtTest>

// Drives a real TForm2, built in each test over a settings file in a fresh temporary directory,
// and reads its geometry, texts and commands through its members and child widgets. The ending
// tests use one or another way of leaving the window and then ask terminationRequested() whether
// the program was told to end. That request lives outside the form, so init() clears it before
// each test. A request is only recorded, which lets the test process run on and compare it with
// the expected outcome.
class MainFrameTest : public QObject {
    Q_OBJECT

private slots:
    // QtTest calls this before each test function and each data row. Without it the request left
    // by the "exit" row would still stand when the "save" and "hide" rows expect false.
    void init() { cvt::ui::resetTerminationRequest(); }

    void frame()
    {
        // Declared first so that it is destroyed last, after the store and the form that use a
        // path inside it.
        cvt::test::TempDir dir;
        cvt::IniStore ini(dir.file("cvtk.INI"));
        TForm2 form(ini);
        QCOMPARE(form.windowTitle(), QString("Corvane 3D Graphics Tweak Utility"));
        QCOMPARE(form.clientArea()->size(), QSize(434, 281));
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // The client area starts below the band and the menu bar.
        QPoint clientTop = form.clientArea()->mapTo(&form, QPoint(0, 0));
        // QRect::bottom() is the last row inside the rectangle, hence the 1: a bar at y 20 and 20
        // high has bottom 39, and the client area starts at 40.
        QCOMPARE(clientTop.y(), form.MainMenu1->geometry().bottom() + 1);
        QVERIFY(form.MainMenu1->geometry().top() >= form.captionBand()->geometry().bottom());
        QCOMPARE(form.minimumSize(), form.maximumSize());  // not resizable

        QCOMPARE(form.Bevel1->geometry(), QRect(0, 0, 433, 9));
        QCOMPARE(form.SL1->pos(), QPoint(8, 256));
        QCOMPARE(form.SL1->text(), QString("Directory in use"));
    }

    // Each category label shows its whole caption inside its border. The
    // label is painted again, much wider and with the text in a colour of
    // its own, to find the text's last column.
    void categoryLabelsShowTheirWholeText()
    {
        cvt::test::TempDir dir;
        TForm2 form{cvt::IniStore(dir.file("cvtk.INI"))};
        // Counted so that the test cannot pass on an empty search or on a width limit that skips
        // the labels it is meant for.
        int checked = 0;
        for (const auto* label : form.findChildren<cvt::ui::Label3D*>()) {
            // The main window tests fix the category labels at 89 to 129 pixels wide, so 150 parts
            // them from the wider group captions.
            if (label->width() > 150)
                continue;  // the group captions
            // The copy takes over just the text and the height. The column found holds for the
            // original as long as both draw with the same font from the same left edge.
            cvt::ui::Label3D wide(label->text());
            QPalette palette = wide.palette();
            // The colours are picked for the test red > green + 16 below. Red text passes with 255
            // > 16, the white background fails with 255 > 271, and blue edges fail with 0 > 16.
            // Smoothed text edges, a mix of red and white, still count until they are nearly
            // white.
            palette.setColor(QPalette::WindowText, Qt::red);
            palette.setColor(QPalette::Dark, Qt::blue);
            palette.setColor(QPalette::Light, Qt::white);
            palette.setColor(QPalette::Window, Qt::white);
            wide.setPalette(palette);
            wide.resize(300, label->height());
            const QImage shot = wide.grab().toImage();
            // Stays -1 if no text pixel is found, which fails the check. Columns are scanned left
            // to right, so the final assignment is the rightmost one. In a label 89 wide the
            // border is column 88 and the text may reach 87.
            int last = -1;
            for (int x = 0; x < shot.width(); ++x)
                for (int y = 0; y < shot.height(); ++y)
                    if (const QColor c = shot.pixelColor(x, y); c.red() > c.green() + 16)
                        last = x;
            // The border is the last column; the text must end before it.
            QVERIFY2(last > 0 && last <= label->width() - 2,
                     qPrintable(QString("\"%1\" ends at column %2 of %3")
                                    .arg(label->text()).arg(last).arg(label->width())));
            ++checked;
        }
        QCOMPARE(checked, 8);
    }

    void menuHasItsTopLevelCommands()
    {
        cvt::test::TempDir dir;
        cvt::IniStore ini(dir.file("cvtk.INI"));
        TForm2 form(ini);
        const auto actions = form.MainMenu1->actions();
        // Must come before the loop: a failed QCOMPARE leaves the test, so the indexes below
        // cannot run past the list.
        QCOMPARE(actions.size(), 5);
        const QStringList names{"Exit1", "Save1", "About1", "Open1", "Restore1"};
        const QStringList texts{"Exit", "Save", "About", "Open", "Restore"};
        const QStringList hints{"Exits the program.", "Save Changes", "Shameless Self-Promotion!",
                                "Edit another data file.", "Put back the game's own values."};
        for (int i = 0; i < 5; ++i) {
            QCOMPARE(actions[i]->objectName(), names[i]);
            QCOMPARE(actions[i]->text(), texts[i]);
            QCOMPARE(actions[i]->statusTip(), hints[i]);
            // An entry without a submenu acts directly when clicked, which the Save test in the
            // main window tests relies on.
            QVERIFY(!actions[i]->menu());
        }
    }

    // Each "how" word must match a branch in endingTheProgram(). A word without a branch does
    // nothing, and a row expecting false would then pass untested.
    void endingTheProgram_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("ends");
        QTest::newRow("Exit ends the program") << "exit" << true;
        QTest::newRow("close box ends the program") << "closebox" << true;
        QTest::newRow("window close (Alt+F4, system menu) ends it") << "close" << true;
        QTest::newRow("system menu Close ends it") << "sysmenu" << true;
        QTest::newRow("Save does not end it") << "save" << false;
        QTest::newRow("hiding does not end it") << "hide" << false;
    }

    void endingTheProgram()
    {
        QFETCH(QString, how);
        QFETCH(bool, ends);
        cvt::test::TempDir dir;
        cvt::IniStore ini(dir.file("cvtk.INI"));
        TForm2 form(ini);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        if (how == "exit")
            form.Exit1->trigger();
        else if (how == "closebox")
            QTest::mouseClick(form.findChild<QAbstractButton*>("CloseBox"), Qt::LeftButton);
        else if (how == "close")
            form.close();
        else if (how == "sysmenu")
            form.findChild<QAction*>("SystemMenuClose")->trigger();
        else if (how == "save")
            form.Save1->trigger();
        else if (how == "hide")
            form.hide();
        // Read straight after the action with no waiting, so the request has to be made while the
        // trigger, click or close is still being handled.
        QCOMPARE(cvt::ui::terminationRequested(), ends);
    }
};

QTEST_MAIN(MainFrameTest)
#include "tst_mainframe.moc"
