#include "app/startup.h"

#include "app/splashimage.h"
#include "common/texts.h"
#include "ui/widgets/windowicon.h"

#include <QApplication>
#include <QStyle>
#include <QStyleFactory>

namespace cvt::app {

void configureApplication(QApplication& app)
{
    QApplication::setApplicationName(QString::fromUtf8(text::ApplicationTitle));
    QApplication::setWindowIcon(ui::windowIcon());
    // The classic look the windows' fixed geometry was laid out for.
    if (QStyle* classic = QStyleFactory::create("Windows"))
        QApplication::setStyle(classic);
    app.setQuitOnLastWindowClosed(false);
}

Windows createWindows(IniStore cvtkini, QImage splashPicture)
{
    Windows w;
    // Decoded at the splash's size, so the full-size picture never exists.
    w.Form3 = std::make_unique<TForm3>(splashPicture.isNull()
                                           ? loadSplashPicture(TForm3::ClientSize)
                                           : std::move(splashPicture));
    w.Form1 = std::make_unique<TForm1>(std::move(cvtkini));
    w.Form2 = std::make_unique<TForm2>(w.Form1->cvtkini);
    w.Form3->setWelcomeWindow(w.Form1.get());
    w.Form1->setMainWindow(w.Form2.get());
    w.Form3->show();
    return w;
}

}  // namespace cvt::app
