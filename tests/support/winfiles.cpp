/*
 * Wraps Windows calls so that tests can ask the system's own profile functions for an answer,
 * change file attributes, and hold a file open as another program would. Names and text are
 * widened from UTF-8 on the way in and narrowed on the way out. Each way of holding a file builds
 * a HeldFile whose state carries the handle and, for a locked range, what is needed to unlock it.
 */
#include "support/winfiles.h"

#include "common/utf16.h"
#include "platform/win/handle.h"

#include <stdexcept>
#include <vector>

namespace cvt::test {

using cvt::narrow;
using cvt::widen;

std::string systemProfileString(const std::string& file, const std::string& section,
                                const std::string& key, const std::string& def)
{
    std::vector<wchar_t> buf(2048);
    // The returned length leaves out the terminating null, so a longer value is cut to 2047
    // characters.
    const DWORD n = ::GetPrivateProfileStringW(widen(section).c_str(), widen(key).c_str(),
                                               widen(def).c_str(), buf.data(),
                                               static_cast<DWORD>(buf.size()),
                                               widen(file).c_str());
    return narrow(std::wstring_view(buf.data(), n));
}

bool systemWriteProfileString(const std::string& file, const std::string& section,
                              const std::string& key, const std::string& value)
{
    return ::WritePrivateProfileStringW(widen(section).c_str(), widen(key).c_str(),
                                        widen(value).c_str(), widen(file).c_str()) != 0;
}

uint32_t fileAttributes(const std::string& path)
{
    return ::GetFileAttributesW(widen(path).c_str());
}

void setFileAttributes(const std::string& path, uint32_t attributes)
{
    if (!::SetFileAttributesW(widen(path).c_str(), attributes))
        throw std::runtime_error("SetFileAttributesW failed on " + path);
}

// Defined here so that the header needs no Windows types. The range and its length are kept
// because unlocking must name the same region that was locked.
struct HeldFile::State {
    platform::win::Handle handle;
    bool locked = false;
    OVERLAPPED range{};
    DWORD lengthLow = 0;
    DWORD lengthHigh = 0;
};

// Defaulted here, where State is complete, as unique_ptr needs that to delete it.
HeldFile::HeldFile(HeldFile&&) noexcept = default;

HeldFile::~HeldFile()
{
    // state_ is null after a move, and `locked` is set only once a lock was obtained.
    if (state_ && state_->locked)
        ::UnlockFileEx(state_->handle.get(), 0, state_->lengthLow, state_->lengthHigh,
                       &state_->range);
}

HeldFile HeldFile::withoutSharing(const std::string& path)
{
    HeldFile held;
    held.state_ = std::make_unique<State>();
    // Share mode 0 makes other opens for reading, writing or deleting fail, and this open itself
    // fails if the file is already in use that way.
    held.state_->handle = platform::win::Handle(::CreateFileW(
        widen(path).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    if (!held.state_->handle.valid())
        throw std::runtime_error("cannot hold " + path);
    return held;
}

HeldFile HeldFile::sharingReadWrite(const std::string& path)
{
    HeldFile held;
    held.state_ = std::make_unique<State>();
    // FILE_SHARE_DELETE is left out: others may read and write, but deleting or renaming the file
    // is refused while the handle is open.
    held.state_->handle = platform::win::Handle(
        ::CreateFileW(widen(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                      nullptr, OPEN_EXISTING, 0, nullptr));
    if (!held.state_->handle.valid())
        throw std::runtime_error("cannot hold " + path);
    return held;
}

// Needs an object that has not been moved from, since state_ is used unchecked.
void HeldFile::release()
{
    state_->handle.close();
}

HeldFile HeldFile::withLockedRange(const std::string& path, uint64_t offset, uint64_t length)
{
    HeldFile held;
    held.state_ = std::make_unique<State>();
    State& s = *held.state_;
    s.handle = platform::win::Handle(::CreateFileW(widen(path).c_str(),
                                                   GENERIC_READ | GENERIC_WRITE,
                                                   FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                                   OPEN_EXISTING, 0, nullptr));
    // The API takes 64-bit values in halves: offset 0x100000010 becomes Offset 0x10 and OffsetHigh
    // 1.
    s.range.Offset = static_cast<DWORD>(offset);
    s.range.OffsetHigh = static_cast<DWORD>(offset >> 32);
    s.lengthLow = static_cast<DWORD>(length);
    s.lengthHigh = static_cast<DWORD>(length >> 32);
    // The lock is exclusive and does not wait: if another handle already locks part of the range,
    // the call fails and this throws.
    if (!s.handle.valid()
        || !::LockFileEx(s.handle.get(), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0,
                         s.lengthLow, s.lengthHigh, &s.range))
        throw std::runtime_error("cannot lock a range of " + path);
    s.locked = true;
    return held;
}

}  // namespace cvt::test
