#pragma once
// The one error box every failure of a window's event handler reaches:
// titled with the application title, stop icon, one OK button.

#include <QString>

#include <exception>
#include <utility>

namespace cvt::ui {

// The message as shown: a full stop is added when its last character sorts
// after "." in character order.
QString errorBoxText(const QString& message);

void showErrorBox(const QString& message);

// Runs an event handler's body; any exception it raises is shown in the
// error box and the program carries on.
template <typename Fn>
void runHandler(Fn&& body)
{
    try {
        std::forward<Fn>(body)();
    } catch (const std::exception& e) {
        showErrorBox(QString::fromUtf8(e.what()));
    }
}

}  // namespace cvt::ui
