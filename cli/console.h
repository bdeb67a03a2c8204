#pragma once
// Where the command line writes and whom it asks: the process's standard
// streams, or a test's stand-in.

#include "platform/console.h"

#include <optional>
#include <string>
#include <string_view>

namespace cvt::cli {

class Console {
public:
    virtual ~Console() = default;
    virtual void out(std::string_view text) = 0;  // results only
    virtual void err(std::string_view text) = 0;  // warnings, failures, questions
    virtual bool inputIsTerminal() = 0;
    virtual std::optional<std::string> readLine() = 0;
    // Why a write to stdout or stderr failed, the first time one did.
    std::optional<std::string> writeFailure() const { return writeFailure_; }

protected:
    // Writes to a standard stream of the process, keeping the first failure.
    void writeTo(platform::Stream stream, std::string_view text);

private:
    std::optional<std::string> writeFailure_;
};

// The process's standard streams.
class StandardConsole : public Console {
public:
    void out(std::string_view text) override;
    void err(std::string_view text) override;
    bool inputIsTerminal() override;
    std::optional<std::string> readLine() override;
};

// One line to stdout or stderr.
void line(Console& console, bool toOut, const std::string& text);
// A note of ours on stderr: "corvtune: ...".
void note(Console& console, const std::string& text);

}  // namespace cvt::cli
