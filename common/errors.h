#pragma once
// Every failure the user may see travels as a UserError whose what() is the
// exact text of the error box (the box itself adds the closing full stop).

#include <stdexcept>
#include <string>

namespace cvt {

class UserError : public std::runtime_error {
public:
    explicit UserError(const std::string& text) : std::runtime_error(text) {}
};

// A failure of the object data file, with the code the text was chosen by.
class FileError : public UserError {
public:
    FileError(int code, const std::string& text) : UserError(text), code_(code) {}
    int code() const noexcept { return code_; }

private:
    int code_;
};

// Error codes of the object data file layer.
namespace filecode {
inline constexpr int NotFound = 2;
inline constexpr int InvalidName = 3;
inline constexpr int TooManyOpen = 4;
inline constexpr int AccessDenied = 5;
inline constexpr int ReadBeyondEnd = 100;
inline constexpr int DiskFull = 101;
}  // namespace filecode

// Throws the FileError for one of the codes above, with its text.
[[noreturn]] void throwFileError(int code);
// Throws "I/O error <err>" for a system error that has no text of its own.
// System error numbers overlap the codes above, so they never go through
// throwFileError.
[[noreturn]] void throwIoError(int err);

// The message as the error box shows it (UTF-8): a full stop is added when
// its last character sorts after "." in character order. Every byte of a
// character beyond ASCII sorts after it, as the character itself does.
std::string errorBoxText(const std::string& message);

}  // namespace cvt
