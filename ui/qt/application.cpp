#include "ui/qt/application.h"

#include "common/errortexts.h"
#include "ui/qt/errorbox.h"

#include <QEvent>

namespace cvt::ui {

namespace {
bool hintsOn = true;
}

void setHintsEnabled(bool on)
{
    hintsOn = on;
}

bool hintsEnabled()
{
    return hintsOn;
}

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

bool Application::notify(QObject* receiver, QEvent* event)
{
    if (event->type() == QEvent::ToolTip && !hintsOn)
        return true;
    // Handlers report their own failures; this catches whatever slips past
    // them, so the program carries on after showing it.
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        showErrorBox(owningWindow(receiver), QString::fromUtf8(e.what()));
    } catch (...) {
        showErrorBox(owningWindow(receiver), QString::fromUtf8(text::UnexpectedError));
    }
    return false;
}

}  // namespace cvt::ui
