#pragma once
// Pages of a mapped view can fail under the program: the disk or the network
// fails while a page is read in (EXCEPTION_IN_PAGE_ERROR), or, where the
// system lets another program cut a mapped file short (Wine does), the page
// is gone (an access violation inside the view). Either would end the
// program. A ViewGuard watches one view: a fault inside it replaces the whole
// view with private zero pages at the same address, so the access completes,
// and raises a flag that the file layer checks after each access to fail
// with a text. The file's pages stored before the fault stay the file's.
//
// The guard is a vectored exception handler that acts only on access faults
// inside a watched view; every other exception goes on to the next handler.
// The POSIX twin is platform/posix/mapguard.h.

#include "platform/win/winsupport.h"

#include <atomic>
#include <cstddef>

namespace cvt::platform::win {

class ViewGuard {
public:
    ViewGuard() = default;
    ~ViewGuard();
    ViewGuard(const ViewGuard&) = delete;
    ViewGuard& operator=(const ViewGuard&) = delete;

    // Starts watching the view at [begin, begin + size). Returns false when
    // no watch slot is free; the caller must then not touch the view.
    bool watch(void* begin, size_t size);
    // Stops watching; call before the view is unmapped. Returns true when a
    // fault replaced the view, which then is private memory for
    // VirtualFree(begin, 0, MEM_RELEASE) rather than a view.
    bool release() noexcept;

    // True once an access inside the view has faulted. Call it after the
    // access: from then on the view reads as zeros and keeps stores to itself.
    bool faulted() const noexcept { return flag_ && faulted(*flag_); }
    const std::atomic<bool>& flag() const noexcept { return *flag_; }
    static bool faulted(const std::atomic<bool>& flag) noexcept
    {
        std::atomic_signal_fence(std::memory_order_seq_cst);
        return flag.load(std::memory_order_relaxed);
    }
    // The system's error for the fault: the status of an in-page error as a
    // Windows error number, 0 for an access violation.
    DWORD faultError() const noexcept;

private:
    std::atomic<bool>* flag_ = nullptr;
    int slot_ = -1;
};

}  // namespace cvt::platform::win
