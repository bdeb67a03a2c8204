#include "app/qt/display.h"

#include "common/texts.h"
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

void holdMessages(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type != QtFatalMsg) {
        heldMessages().push_back(
            {type, context.file, context.line, context.function, context.category, text});
        return;
    }
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const std::string name = !empty(display) ? display : !empty(wayland) ? wayland : "";
    const std::string sentence =
        name.empty() ? std::string(text::NoDisplaySet) : text::displayUnreachable(name);
    platform::writeStream(platform::Stream::Err, sentence + "\n");
    std::_Exit(1);
}

}  // namespace

std::optional<std::string> missingDisplay(const char* qpaPlatform, const char* display,
                                          const char* waylandDisplay)
{
    const std::string_view platform = empty(qpaPlatform) ? "" : qpaPlatform;
    if (platform.empty() && empty(display) && empty(waylandDisplay))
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
