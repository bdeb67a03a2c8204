#include "app/qt/display.h"

#include "common/clitexts.h"
#include "platform/console.h"

#include <QString>
#include <QtGlobal>

#include <cstdlib>
#include <string_view>
#include <vector>

namespace cvt::app {

namespace {

bool empty(const char* s)
{
    return !s || !*s;
}

// The context's strings are the toolkit's own literals, so pointers to
// them stay good.
struct HeldMessage {
    QtMsgType type;
    const char* file;
    int line;
    const char* function;
    const char* category;
    QString text;
};

std::vector<HeldMessage>& heldMessages()
{
    static std::vector<HeldMessage> held;
    return held;
}

// Our sentence for a display Qt could not reach, when a held message says
// so: the xcb plugin's "could not connect to display" or the Wayland
// plugin's "Failed to create wl_display". Nullopt when Qt failed for another
// reason, or on a socket handed over in WAYLAND_SOCKET, which has no name.
std::optional<std::string> unreachedDisplay()
{
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    for (const HeldMessage& m : heldMessages()) {
        if (m.text.startsWith(QLatin1String("could not connect to display")))
            return empty(display) ? std::string(text::NoDisplaySet)
                                  : text::displayUnreachable(display);
        if (m.text.startsWith(QLatin1String("Failed to create wl_display"))) {
            if (!empty(std::getenv("WAYLAND_SOCKET")))
                return std::nullopt;
            if (!empty(wayland))
                return text::displayUnreachable(wayland);
            // The client library's own default when the variable is unset.
            return empty(display) ? std::string(text::NoDisplaySet)
                                  : text::displayUnreachable("wayland-0");
        }
    }
    return std::nullopt;
}

// Qt's fatal message ends the program in one sentence when the display
// could not be reached, and with Qt's own words (what it said before, then
// the fatal message) for anything else, such as a platform plugin that is
// missing or misspelt: the user needs that reason to put it right.
void holdMessages(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type != QtFatalMsg) {
        heldMessages().push_back(
            {type, context.file, context.line, context.function, context.category, text});
        return;
    }
    std::string out;
    if (const auto sentence = unreachedDisplay()) {
        out = *sentence + "\n";
    } else {
        for (const HeldMessage& m : heldMessages())
            out += qFormatLogMessage(m.type,
                                     QMessageLogContext(m.file, m.line, m.function, m.category),
                                     m.text)
                       .toStdString()
                   + "\n";
        out += qFormatLogMessage(type, context, text).toStdString() + "\n";
    }
    platform::writeStream(platform::Stream::Err, out);
    std::_Exit(1);
}

}  // namespace

std::optional<std::string> missingDisplay(const char* qpaPlatform, const char* display,
                                          const char* waylandDisplay, const char* waylandSocket)
{
    const std::string_view platform = empty(qpaPlatform) ? "" : qpaPlatform;
    if (platform.empty() && empty(display) && empty(waylandDisplay) && empty(waylandSocket))
        return std::string(text::NoDisplaySet);
    if (platform == "xcb" && empty(display))
        return std::string(text::NoDisplaySet);
    return std::nullopt;
}

void startOnDisplay(const std::function<void()>& start)
{
    const QtMessageHandler previous = qInstallMessageHandler(holdMessages);
    start();
    qInstallMessageHandler(previous);
    for (const HeldMessage& m : heldMessages())
        qt_message_output(m.type, QMessageLogContext(m.file, m.line, m.function, m.category),
                          m.text);
    heldMessages().clear();
}

}  // namespace cvt::app
