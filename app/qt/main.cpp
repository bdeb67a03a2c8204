// corvtune: the splash, then the welcome window, then the main window; the
// program ends when termination is requested.

#include "app/qt/startup.h"
#include "ui/qt/application.h"

int main(int argc, char** argv)
{
    cvt::ui::Application app(argc, argv);
    cvt::app::configureApplication(app);
    cvt::app::Windows windows = cvt::app::createWindows();
    return cvt::ui::Application::exec();
}
