#include "app/qt/startup.h"

#include "app/qt/splashimage.h"
#include "common/windowtexts.h"
#include "ui/qt/errorbox.h"
#include "ui/qt/widgets/windowicon.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScreen>
#include <QStyle>
#include <QStyleFactory>
#include <QThread>
#include <QWindow>

namespace cvt::app {

namespace {

// Shows the splash and lets it paint before the other windows are built, as
// a splash screen should: otherwise it waits for both of them and for the
// settings file. An X server maps a window asynchronously, so this waits a
// moment for the window to be exposed. Input stays queued for the event
// loop, and the splash's timer is nowhere near due.
void putOnScreen(QWidget& splash)
{
    splash.show();
    QElapsedTimer waited;
    waited.start();
    const QWindow* window = splash.windowHandle();
    while (window && !window->isExposed() && waited.elapsed() < 200) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        QThread::msleep(1);
    }
    // The first paint itself, if the expose only scheduled it.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

}  // namespace

void configureApplication(QApplication& app)
{
    QApplication::setWindowIcon(ui::windowIcon());
    // Lets the desktop match our windows to the installed menu entry: on
    // Wayland by this name, on X11 by the class part of WM_CLASS, which docks
    // group windows by. Qt takes that class from the application's name
    // once, when it makes the first window; createWindows() then names the
    // application by its title, which everyone else reads (a screen reader
    // announces it).
    QGuiApplication::setDesktopFileName(QStringLiteral(CORV_APP_ID));
    QApplication::setApplicationName(QStringLiteral(CORV_APP_ID));
    // The classic look the windows' fixed geometry was laid out for.
    if (QStyle* classic = QStyleFactory::create("Windows"))
        QApplication::setStyle(classic);
    app.setQuitOnLastWindowClosed(false);
}

Windows createWindows(IniStore cvtkini, QImage splashPicture)
{
    Windows w;
    // Decoded at the size the splash shows it in the screen's own pixels:
    // smaller than the picture at 100 %, so the full-size picture never
    // exists there, and sharp at 150 % and 200 %. A damaged picture is
    // reported (in a box of its own: no window exists yet), and the splash
    // comes up without it.
    if (splashPicture.isNull())
        ui::runHandler(nullptr, [&] {
            const QScreen* screen = QGuiApplication::primaryScreen();
            splashPicture =
                loadSplashPicture(TForm3::ClientSize, screen ? screen->devicePixelRatio() : 1.0);
        });
    w.Form3 = std::make_unique<TForm3>(std::move(splashPicture));
    putOnScreen(*w.Form3);
    QApplication::setApplicationName(QString::fromUtf8(text::ApplicationTitle));
    w.Form1 = std::make_unique<TForm1>(std::move(cvtkini));
    w.Form2 = std::make_unique<TForm2>(w.Form1->cvtkini);
    w.Form3->setWelcomeWindow(w.Form1.get());
    w.Form1->setMainWindow(w.Form2.get());
    return w;
}

}  // namespace cvt::app
