// The windows on real window systems, run once on X11 (Xvfb) and once on
// Wayland (Weston) by tests/support/session.sh: which window owns each box,
// where the keyboard goes when a box closes, the About box's caption and
// its opening steps as painted, and the splash as a splash.

#include "app/qt/cvtk3a.h"
#include "app/qt/startup.h"
#include "common/datafilepath.h"
#include "settings/cvtkini.h"
#include "support/testfiles.h"
#include "ui/qt/cvtk1.h"
#include "ui/qt/cvtk2.h"
#include "ui/qt/widgets/aboutbox.h"
#include "ui/qt/widgets/captionband.h"

#include <QAction>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QProcess>
#include <QWindow>
#include <QtTest>

#include <functional>

namespace {

bool onX11()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

// What a modal box was like once it had the keyboard.
struct BoxSeen {
    bool answered = false;  // one came up and was answered in time
    QString className;
    QWidget* parent = nullptr;
    QWindow* transientParent = nullptr;
    bool hadKeyboard = false;
    bool captionActive = false;  // as last painted: the band's own look
};

// Notes how the caption band of the box in front was last painted.
class BandPaints : public QObject {
public:
    bool lastActive = false;
    int paints = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* band = qobject_cast<cvt::ui::CaptionBand*>(watched);
        if (event->type() == QEvent::Paint && band && band->window() == QApplication::activeModalWidget()) {
            ++paints;
            lastActive = band->window()->isActiveWindow();
        }
        return QObject::eventFilter(watched, event);
    }
};

// Runs `open`, which opens a modal box and returns when it is closed, or
// queues what opens one. Once the box has the keyboard (and its opening
// effect is over), notes what it is like, then presses Enter as the user
// would.
BoxSeen answerModalBox(const std::function<void()>& open)
{
    BoxSeen seen;
    BandPaints band;  // every band's paints, so none is missed
    qApp->installEventFilter(&band);
    QElapsedTimer clock;
    clock.start();
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* box = QApplication::activeModalWidget();
        if (!box || !box->isVisible())
            return;
        auto* about = qobject_cast<cvt::ui::AboutBox*>(box);
        const bool keyboard = QGuiApplication::focusWindow() == box->windowHandle();
        if ((!keyboard || (about && about->effectRunning())) && clock.elapsed() < 5000)
            return;
        poll.stop();
        seen.className = QString::fromLatin1(box->metaObject()->className());
        seen.parent = box->parentWidget();
        seen.transientParent = box->windowHandle()->transientParent();
        seen.hadKeyboard = keyboard;
        seen.captionActive = band.paints > 0 && band.lastActive;
        QTest::keyClick(box, Qt::Key_Return);
    });
    poll.start();
    open();
    // A box that `open` only queued comes up once events are processed; the
    // poll stops when it has answered one.
    seen.answered = QTest::qWaitFor([&] { return !poll.isActive(); }, 10000);
    return seen;
}

// Notes each step of an opening effect as it is painted: the part of the
// window its mask shows, and when it was first painted.
class StepPaints : public QObject {
public:
    struct Step {
        QRect shown;
        qint64 atMs;
    };
    QList<Step> steps;
    qint64 shownAtMs = -1;

    StepPaints() { clock_.start(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && shownAtMs < 0)
            shownAtMs = clock_.elapsed();
        if (event->type() == QEvent::Paint) {
            auto* w = static_cast<QWidget*>(watched);
            const QRect shown = w->mask().isEmpty() ? w->rect() : w->mask().boundingRect();
            if (steps.isEmpty() || steps.last().shown != shown)
                steps.append({shown, clock_.elapsed()});
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QElapsedTimer clock_;
};

}  // namespace

class DesktopTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { cvt::app::configureApplication(*qApp); }

    // The About box, an error box from a failed Save, Restore's question:
    // each belongs to the main window, has the keyboard while open, and
    // gives it back.
    void boxesBelongToTheWindowThatOpenedThem()
    {
        cvt::test::TempDir dir;
        const cvt::IniStore ini(dir.file("cvtk.INI"));
        TForm2 main(ini);
        cvt::DataFilePath = dir.file("gone/objdat.dat");
        main.show();
        QTRY_COMPARE(QGuiApplication::focusWindow(), main.windowHandle());

        const BoxSeen about = answerModalBox([&] { main.About1->trigger(); });
        QCOMPARE(about.className, QString("cvt::ui::AboutBox"));
        QCOMPARE(about.parent, &main);
        QCOMPARE(about.transientParent, main.windowHandle());
        QVERIFY(about.hadKeyboard);
        QVERIFY2(about.captionActive, "the About box's caption was painted inactive");
        QTRY_COMPARE(QGuiApplication::focusWindow(), main.windowHandle());

        const BoxSeen error = answerModalBox([&] { main.Save1->trigger(); });
        QCOMPARE(error.className, QString("QMessageBox"));
        QCOMPARE(error.parent, &main);
        QCOMPARE(error.transientParent, main.windowHandle());
        QVERIFY(error.hadKeyboard);
        QTRY_COMPARE(QGuiApplication::focusWindow(), main.windowHandle());

        // Restore's question (Enter answers its default, No).
        const BoxSeen question = answerModalBox([&] { main.Restore1->trigger(); });
        QCOMPARE(question.className, QString("QMessageBox"));
        QCOMPARE(question.parent, &main);
        QCOMPARE(question.transientParent, main.windowHandle());
        QVERIFY(question.hadKeyboard);
        QTRY_COMPARE(QGuiApplication::focusWindow(), main.windowHandle());
        cvt::DataFilePath.clear();
    }

    // The welcome window's failure (its choice cannot be stored) belongs to
    // it, not to whatever window is active, and gives the keyboard back.
    void welcomeWindowOwnsItsErrorBox()
    {
        cvt::test::TempDir dir;
        cvt::test::writeBytes(dir.file("objdat.dat"), "data");
        const QString savedCwd = QDir::currentPath();
        // First run in the game's folder: the file is found there and stored,
        // in a folder that does not exist, which fails.
        QVERIFY(QDir::setCurrent(QString::fromStdString(dir.path())));
        TForm1 welcome(cvt::IniStore(dir.file("missing/cvtk.INI")));
        QWidget other;  // another window, shown and active last
        other.show();
        other.activateWindow();
        QTRY_COMPARE(QGuiApplication::focusWindow(), other.windowHandle());

        // FormShow runs once the window is on screen.
        const BoxSeen error = answerModalBox([&] { welcome.show(); });
        QDir::setCurrent(savedCwd);
        QVERIFY(error.answered);
        QCOMPARE(error.className, QString("QMessageBox"));
        QCOMPARE(error.parent, &welcome);
        QCOMPARE(error.transientParent, welcome.windowHandle());
        QVERIFY(error.hadKeyboard);
        QTRY_COMPARE(QGuiApplication::focusWindow(), welcome.windowHandle());
    }

    // Six steps from the centre outwards, the last the whole box, each one
    // painted on its own when its time comes, 75 ms after the one before.
    void aboutBoxPaintsEveryOpeningStep()
    {
        QWidget owner;
        owner.show();
        owner.activateWindow();
        QTRY_COMPARE(QGuiApplication::focusWindow(), owner.windowHandle());
        cvt::ui::AboutBox box(&owner);
        StepPaints paints;
        box.installEventFilter(&paints);
        box.show();
        QTRY_VERIFY_WITH_TIMEOUT(!box.effectRunning(), 5000);
        QTest::qWait(100);

        const auto& steps = paints.steps;
        QCOMPARE(steps.size(), qsizetype(cvt::ui::AboutBox::EffectSteps));
        QCOMPARE(steps.last().shown, box.rect());
        for (qsizetype i = 0; i < steps.size(); ++i) {
            const QRect r = steps[i].shown;
            QVERIFY(qAbs(r.center().x() - box.rect().center().x()) <= 1);
            QVERIFY(qAbs(r.center().y() - box.rect().center().y()) <= 1);
            if (i == 0)
                continue;
            QVERIFY(r.width() > steps[i - 1].shown.width());
            QVERIFY(r.height() > steps[i - 1].shown.height());
            // Each no earlier than its time after the box was shown (a busy
            // machine may paint it later).
            QVERIFY2(steps[i].atMs - paints.shownAtMs >= i * 75 - 1,
                     qPrintable(QString("step %1 painted %2 ms after the box was shown")
                                    .arg(i + 1)
                                    .arg(steps[i].atMs - paints.shownAtMs)));
        }
    }

    // The splash is one to the window system too: a splash window, above
    // the program's others, and (on X11, where the task bar reads the type)
    // without a task bar entry of its own.
    void splashIsASplash()
    {
        QImage picture(64, 48, QImage::Format_RGB32);
        picture.fill(Qt::darkBlue);
        TForm3 splash(picture);
        splash.Timer1->stop();
        splash.show();
        QVERIFY(QTest::qWaitForWindowExposed(&splash));
        QCOMPARE(splash.windowHandle()->type(), Qt::SplashScreen);
        QVERIFY(splash.windowHandle()->flags() & Qt::WindowStaysOnTopHint);
        if (!onX11())
            return;
        QProcess xprop;
        xprop.start("xprop", {"-id", QString::number(splash.winId()), "_NET_WM_WINDOW_TYPE",
                              "_NET_WM_STATE"});
        QVERIFY(xprop.waitForFinished(5000));
        const QString props = QString::fromUtf8(xprop.readAllStandardOutput());
        QVERIFY2(props.contains("_NET_WM_WINDOW_TYPE_SPLASH"), qPrintable(props));
        QVERIFY2(props.contains("_NET_WM_STATE_ABOVE"), qPrintable(props));
    }
};

QTEST_MAIN(DesktopTest)
#include "tst_desktop.moc"
