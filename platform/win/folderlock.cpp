#include "platform/folderlock.h"

#include "common/utf16.h"
#include "platform/identity.h"

#include <cstdint>
#include <cstdio>
#include <windows.h>

namespace cvt::platform {

// A mutex named after the folder's identity, in this session's namespace: a
// folder cannot be locked on Windows without keeping others from it, and a
// lock file would be one more file in the player's folder. Windows hands a
// mutex whose holder ended without releasing it to the next waiter
// (WAIT_ABANDONED), so a killed run leaves nothing held.
struct FolderLock::Impl {
    HANDLE mutex = nullptr;
    bool held = false;
};

FolderLock::FolderLock(const std::string& folder, std::chrono::milliseconds wait)
    : impl_(std::make_unique<Impl>())
{
    uint64_t h = 14695981039346656037ull;
    for (const char c : fileIdentity(folder).key) {
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ull;
    }
    wchar_t name[64];
    std::swprintf(name, 64, L"Local\\corvtune-settings-%016llx", static_cast<unsigned long long>(h));
    impl_->mutex = ::CreateMutexW(nullptr, FALSE, name);
    if (!impl_->mutex)
        return;
    const DWORD got = ::WaitForSingleObject(impl_->mutex, static_cast<DWORD>(wait.count()));
    if (got == WAIT_OBJECT_0 || got == WAIT_ABANDONED) {
        impl_->held = true;
        outcome_ = Outcome::Held;
    } else if (got == WAIT_TIMEOUT) {
        outcome_ = Outcome::Busy;
    }
}

FolderLock::~FolderLock()
{
    if (impl_->held)
        ::ReleaseMutex(impl_->mutex);
    if (impl_->mutex)
        ::CloseHandle(impl_->mutex);
}

}  // namespace cvt::platform
