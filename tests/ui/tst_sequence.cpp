// The window sequence: splash, welcome, main, and every way the program
// ends or goes on, run through the same start-up as the program's entry.

#include "app/qt/startup.h"
#include "fakedialogs.h"
#include "support/testfiles.h"
#include "ui/qt/termination.h"
#include "ui/qt/widgets/picturebox.h"

#include <QAbstractButton>
#include <QAction>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <functional>

namespace {

// A settings file naming a data file whose directory holds it, so the
// welcome window asks nothing.
struct Fixture {
    cvt::test::TempDir dir;
    cvt::IniStore ini{dir.file("cvtk.INI")};
    Fixture()
    {
        cvt::test::writeBytes(dir.file("objdat.dat"), "data");
        ini.writeString("settings", "startdir", dir.file("objdat.dat"));
    }
};

QWidget* closeBoxOf(QWidget* window)
{
    return window->findChild<QAbstractButton*>("CloseBox");
}

// Notes that a window was shown, however briefly: a cancelled dialog can end
// the run before a polling driver looks again.
class ShowSpy : public QObject {
public:
    explicit ShowSpy(QWidget* window) { window->installEventFilter(this); }
    bool seen = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            seen = true;
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

class SequenceTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { cvt::app::configureApplication(*qApp); }
    void init() { cvt::ui::resetTerminationRequest(); }

    void startShowsOnlyTheSplash()
    {
        Fixture f;
        cvt::test::FakeDialogs dialogs;
        auto w = cvt::app::createWindows(f.ini);
        QVERIFY(w.Form3->isVisible());
        QVERIFY(!w.Form1->isVisible());
        QVERIFY(!w.Form2->isVisible());

        QCOMPARE(w.Form3->windowTitle(), QString("Corvane 3d Graphics Tweak Utility"));
        QCOMPARE(w.Form1->windowTitle(), QString("Corvane 3d Graphics Tweak Utility - 4JUN01"));
        QCOMPARE(w.Form3->clientArea()->size(), QSize(592, 423));
        QCOMPARE(w.Form3->Image1->geometry(), QRect(0, 0, 592, 423));
        QCOMPARE(w.Form3->Image1->picture().size(), QSize(592, 423));
        // The splash offers no caption buttons and no system menu.
        QVERIFY(!closeBoxOf(w.Form3.get()));
        QVERIFY(!w.Form3->findChild<QObject*>("SystemMenu"));
        QVERIFY(closeBoxOf(w.Form1.get()) && closeBoxOf(w.Form2.get()));

        QVERIFY(w.Form3->Timer1->isActive());
        QCOMPARE(w.Form3->Timer1->interval(), 2000);
        QVERIFY(w.Form3->Timer1->isSingleShot());
        // The main window reads its values through the welcome window's store.
        QCOMPARE(&w.Form2->cvtkini(), &w.Form1->cvtkini);
        QVERIFY(!cvt::ui::terminationRequested());
    }

    void splashIgnoresCloseRequests()
    {
        Fixture f;
        auto w = cvt::app::createWindows(f.ini);
        w.Form3->close();
        QVERIFY(w.Form3->isVisible());
        QVERIFY(!cvt::ui::terminationRequested());
    }

    void tickThenContinue()
    {
        Fixture f;
        cvt::test::FakeDialogs dialogs;
        auto w = cvt::app::createWindows(f.ini);
        w.Form3->Timer1->setInterval(10);
        w.Form3->Timer1->start();
        QTRY_VERIFY(w.Form1->isVisible());
        QVERIFY(!w.Form3->isVisible());
        QVERIFY(!w.Form3->Timer1->isActive());
        QVERIFY(w.Form3->Image1->picture().isNull());  // memory given back
        QCOMPARE(w.Form1->focusWidget(), w.Form1->Button5);
        QCOMPARE(dialogs.openCount, 0);

        QTest::mouseClick(w.Form1->Button5, Qt::LeftButton);
        QVERIFY(!w.Form1->isVisible());
        QVERIFY(w.Form2->isVisible());
        QVERIFY(!cvt::ui::terminationRequested());
    }

    // The whole run in the event loop: each path ends with exit code 0, or
    // the safety stop's 99 shows the program kept running.
    void runToTheEnd_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("mainShown");
        QTest::newRow("Continue, then Exit") << "exit" << true;
        QTest::newRow("Continue, then the main window's close box") << "main close box" << true;
        QTest::newRow("Continue, then Alt+F4 on the main window") << "alt+f4" << true;
        QTest::newRow("the welcome window's close box") << "welcome close box" << false;
        QTest::newRow("cancelled open dialog") << "cancel" << false;
    }

    void runToTheEnd()
    {
        QFETCH(QString, path);
        QFETCH(bool, mainShown);
        Fixture f;
        if (path == "cancel")
            f.ini.writeString("settings", "startdir", f.dir.file("gone/objdat.dat"));
        cvt::test::FakeDialogs dialogs;
        auto w = cvt::app::createWindows(f.ini);
        w.Form3->Timer1->setInterval(10);
        w.Form3->Timer1->start();

        ShowSpy welcomeShown(w.Form1.get());
        bool welcomeDone = false, mainSeen = false;
        // Like the user, the driver acts on a window once it is in front,
        // which a window the program shows comes to just after showing.
        auto inFront = [](QWidget* window) {
            return window->isVisible() && QApplication::activeWindow() == window;
        };
        QTimer driver;
        driver.setInterval(5);
        connect(&driver, &QTimer::timeout, [&] {
            if (!welcomeDone && inFront(w.Form1.get())) {
                welcomeDone = true;
                if (path == "welcome close box")
                    QTest::mouseClick(closeBoxOf(w.Form1.get()), Qt::LeftButton);
                else if (path != "cancel")
                    QTest::mouseClick(w.Form1->Button5, Qt::LeftButton);
            } else if (!mainSeen && inFront(w.Form2.get())) {
                mainSeen = true;
                if (path == "exit")
                    w.Form2->Exit1->trigger();
                else if (path == "main close box")
                    QTest::mouseClick(closeBoxOf(w.Form2.get()), Qt::LeftButton);
                else
                    QTest::keyClick(w.Form2.get(), Qt::Key_F4, Qt::AltModifier);
            }
        });
        driver.start();
        QTimer::singleShot(5000, [] { QCoreApplication::exit(99); });

        QCOMPARE(QCoreApplication::exec(), 0);
        QVERIFY(welcomeShown.seen);
        QCOMPARE(mainSeen, mainShown);
        QCOMPARE(dialogs.openCount, path == "cancel" ? 1 : 0);
    }

    // Closing the last visible window is no request to end: a message box
    // closed while the welcome window is not yet on screen must not end it.
    void closingTheLastWindowDoesNotEnd()
    {
        Fixture f;
        auto w = cvt::app::createWindows(f.ini);
        w.Form3->Timer1->stop();
        QWidget box;
        QTimer::singleShot(0, [&] {
            w.Form3->hide();
            box.show();
            box.close();
        });
        QTimer::singleShot(50, [] { QCoreApplication::exit(7); });
        QCOMPARE(QCoreApplication::exec(), 7);
    }
};

QTEST_MAIN(SequenceTest)
#include "tst_sequence.moc"
