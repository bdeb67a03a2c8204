#include "platform/folderlock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

namespace cvt::platform {

// flock() on the folder itself: a lock of this open, not of the process
// (a second open in the same process waits like another process), and one
// a folder takes as well as a file.
struct FolderLock::Impl {
    int fd = -1;
};

FolderLock::FolderLock(const std::string& folder, std::chrono::milliseconds wait)
    : impl_(std::make_unique<Impl>())
{
    impl_->fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (impl_->fd < 0)
        return;
    const auto until = std::chrono::steady_clock::now() + wait;
    for (;;) {
        if (::flock(impl_->fd, LOCK_EX | LOCK_NB) == 0) {
            outcome_ = Outcome::Held;
            return;
        }
        if (errno != EWOULDBLOCK && errno != EINTR)
            return;
        if (std::chrono::steady_clock::now() >= until) {
            outcome_ = Outcome::Busy;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

FolderLock::~FolderLock()
{
    if (impl_->fd >= 0)
        ::close(impl_->fd);  // drops the lock
}

}  // namespace cvt::platform
