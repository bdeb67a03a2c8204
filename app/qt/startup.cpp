#include "app/qt/startup.h"

#include "app/qt/splashimage.h"
#include "common/texts.h"
#include "ui/qt/errorbox.h"
#include "ui/qt/widgets/windowicon.h"

#include <QApplication>
#include <QElapsedTimer>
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
    QApplication::setApplicationName(QString::fromUtf8(text::ApplicationTitle));
    QApplication::setWindowIcon(ui::windowIcon());
    // Lets the desktop match our windows to the installed menu entry.
    QGuiApplication::setDesktopFileName(QStringLiteral(CORV_APP_ID));
    // The classic look the windows' fixed geometry was laid out for.
    if (QStyle* classic = QStyleFactory::create("Windows"))
        QApplication::setStyle(classic);
    app.setQuitOnLastWindowClosed(false);
}

Windows createWindows(IniStore cvtkini, QImage splashPicture)
{
    Windows w;
    // Decoded at the splash's size, so the full-size picture never exists. A
    // damaged picture is reported, and the splash comes up without it.
    if (splashPicture.isNull())
        ui::runHandler([&] { splashPicture = loadSplashPicture(TForm3::ClientSize); });
    w.Form3 = std::make_unique<TForm3>(std::move(splashPicture));
    putOnScreen(*w.Form3);
    w.Form1 = std::make_unique<TForm1>(std::move(cvtkini));
    w.Form2 = std::make_unique<TForm2>(w.Form1->cvtkini);
    w.Form3->setWelcomeWindow(w.Form1.get());
    w.Form1->setMainWindow(w.Form2.get());
    return w;
}

}  // namespace cvt::app
