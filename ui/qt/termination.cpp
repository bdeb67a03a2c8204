#include "ui/qt/termination.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace cvt::ui {

namespace {
bool requested = false;
}

void requestTermination()
{
    requested = true;
    // Queued, so the running handler finishes first. exit() rather than
    // quit(): quit() first asks every window to close, and a window that
    // refuses (the splash) would cancel the request.
    if (auto* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
}

bool terminationRequested()
{
    return requested;
}

void resetTerminationRequest()
{
    requested = false;
}

}  // namespace cvt::ui
