#pragma once
// Pages of a mapped view can fail under the program: the disk or the network
// fails while a page is read in (EXCEPTION_IN_PAGE_ERROR), or, where the
// system lets another program cut a mapped file short (Wine does), the page
// is gone (an access violation inside the view). Either would end the
// program.
//
// A ViewGuard watches one view, and the file layer touches the view only
// inside attempt(): a fault inside the view there ends the attempt at once,
// at the point it started from, and attempt() returns false. The view is
// never taken away from under the faulting access, so its addresses are
// never free for anything else to take while the program still counts on
// them (replacing the view with zero pages would free them for a moment,
// and an allocation by another thread in that moment would turn the fault
// back into a crash). The file layer then gives the view up itself.
//
// The guard is a vectored exception handler that acts only on access faults
// inside a watched view, by the thread in attempt() on it; every other
// exception goes on to the next handler. The POSIX twin is
// platform/posix/mapguard.h.

#include "platform/win/handle.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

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
    // Stops watching; call before the view is unmapped.
    void release() noexcept;

    // Runs `access`, which reads or stores inside the view and must hold
    // nothing that needs cleaning up (a fault leaves it where it stood).
    // False when it was cut short by a fault inside the view; exceptions of
    // its own pass through.
    template <typename Access>
    bool attempt(Access&& access)
    {
        return attemptCall([](void* a) { (*static_cast<Access*>(a))(); }, &access);
    }

    // True once an attempt was cut short by a fault.
    bool faulted() const noexcept { return fault_.faulted; }
    // Where the fault was, from the view's start, and whether it was a store.
    size_t faultOffset() const noexcept { return fault_.offset; }
    bool faultWasStore() const noexcept { return fault_.store; }
    // The system's error for the fault: the status of an in-page error as a
    // Windows error number, 0 for an access violation.
    DWORD faultError() const noexcept;

private:
    bool attemptCall(void (*access)(void*), void* context);
    struct Fault {
        bool faulted = false;
        size_t offset = 0;
        bool store = false;
        LONG status = 0;  // NTSTATUS of an in-page error
    };
    int slot_ = -1;
    Fault fault_;
};

}  // namespace cvt::platform::win
