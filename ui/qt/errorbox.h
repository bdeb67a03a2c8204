#pragma once
// The one error box every failure of a window's event handler reaches:
// titled with the application title, stop icon, one OK button.

#include <QString>

#include <exception>
#include <utility>

class QObject;
class QWidget;

namespace cvt::ui {

// The message as shown: a full stop is added when its last character sorts
// after "." in character order.
QString errorBoxText(const QString& message);

// The box belongs to `owner`'s window, the one whose command failed: the
// window system keeps it above that window, and that window has the
// keyboard again once it is closed. Never "whatever window is active": on
// Wayland no window may be, and a box without an owner is placed anywhere.
// nullptr only before any window exists.
void showErrorBox(QWidget* owner, const QString& message);

// The window an event for `receiver` belongs to: the window of the nearest
// widget among it and its parents, else the program's shown window.
QWidget* owningWindow(QObject* receiver);

// Runs an event handler's body; any exception it raises is shown in the
// error box owned by `owner`'s window, and the program carries on.
template <typename Fn>
void runHandler(QWidget* owner, Fn&& body)
{
    try {
        std::forward<Fn>(body)();
    } catch (const std::exception& e) {
        showErrorBox(owner, QString::fromUtf8(e.what()));
    }
}

}  // namespace cvt::ui
