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

// A failure of the object data file, with the code the text was chosen by
// and the system's own error number behind it (0 when the program itself
// refused), kept for whoever must tell causes apart.
class FileError : public UserError {
public:
    FileError(int code, const std::string& text, long systemCode = 0)
        : UserError(text), code_(code), systemCode_(systemCode)
    {
    }
    int code() const noexcept { return code_; }
    long systemCode() const noexcept { return systemCode_; }

private:
    int code_;
    long systemCode_;
};

// Error codes of the object data file layer.
namespace filecode {
inline constexpr int NotFound = 2;
inline constexpr int InvalidName = 3;
inline constexpr int TooManyOpen = 4;
inline constexpr int AccessDenied = 5;
// Refused because another program has the file open or a range of it
// locked: running as administrator would not help, closing that program
// would. (32 is the system's number for a sharing violation.)
inline constexpr int InUse = 32;
inline constexpr int ReadBeyondEnd = 100;
inline constexpr int DiskFull = 101;
}  // namespace filecode

// Throws the FileError for one of the codes above, with its text, keeping
// the system's error number that led to it, if any.
[[noreturn]] void throwFileError(int code, long systemCode = 0);
// Throws "I/O error <err>" for a system error that has no text of its own.
// System error numbers overlap the codes above, so they never go through
// throwFileError.
[[noreturn]] void throwIoError(int err);

// The message as the error box shows it (UTF-8): a full stop is added when
// its last character sorts after "." in character order. Every byte of a
// character beyond ASCII sorts after it, as the character itself does.
std::string errorBoxText(const std::string& message);

}  // namespace cvt
