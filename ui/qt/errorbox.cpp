/*
 * Completes an error message, shows it in a box above the failing window, and finds that window
 * for an event's receiver.
 */
#include "ui/qt/errorbox.h"

#include "common/errors.h"
#include "common/windowtexts.h"
#include "ui/qt/dialogs.h"

#include <QApplication>
#include <QWidget>

namespace cvt::ui {

QString errorBoxText(const QString& message)
{
    // Qualified, since the plain name finds this QString overload in cvt::ui first.
    return QString::fromStdString(cvt::errorBoxText(message.toStdString()));
}

void showErrorBox(QWidget* owner, const QString& message)
{
    dialogs().errorBox(owner ? owner->window() : nullptr,
                       QString::fromUtf8(text::ApplicationTitle), errorBoxText(message));
}

QWidget* owningWindow(QObject* receiver)
{
    // Starts at the receiver itself; a null receiver goes straight to the visible-window search.
    for (QObject* o = receiver; o; o = o->parent())
        if (o->isWidgetType())
            return static_cast<QWidget*>(o)->window();
    // Only one of the program's windows is shown at a time.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowType() == Qt::Window)
            return w;
    return nullptr;
}

}  // namespace cvt::ui
