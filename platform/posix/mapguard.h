#pragma once
// Pages of a mapped file can vanish under the program: another process cuts
// the file short, or a store into a hole of a sparse file finds the disk
// full. The kernel then raises SIGBUS at the very access, which would end the
// program. A MapGuard watches one mapping: a fault inside it puts a private
// zero page where the file's page was, so the access completes, and raises a
// flag that the file layer checks after each access to fail with a text.
//
// Only faults the program itself causes inside a watched mapping are taken.
// Every other SIGBUS (one sent by kill or another thread, a fault elsewhere)
// goes on to the handler that was there before, or has its default effect;
// the guard never removes itself.

#include <atomic>
#include <cstddef>

namespace cvt::platform {

class MapGuard {
public:
    MapGuard() = default;
    ~MapGuard();
    MapGuard(const MapGuard&) = delete;
    MapGuard& operator=(const MapGuard&) = delete;

    // Starts watching [begin, begin + size). A guard watches one range.
    // Returns false when no watch slot is free; the caller must then not
    // touch the mapping.
    bool watch(void* begin, size_t size);
    // Stops watching; call before the range is unmapped.
    void release() noexcept;

    // True once an access inside the range has faulted. Call it after the
    // access: from then on the faulted page reads as zeros and drops stores.
    bool faulted() const noexcept { return flag_ && faulted(*flag_); }

    // The same for loops that check after every access: the flag of a
    // watching guard, taken once, and read with faulted(flag).
    const std::atomic<bool>& flag() const noexcept { return *flag_; }
    static bool faulted(const std::atomic<bool>& flag) noexcept
    {
        std::atomic_signal_fence(std::memory_order_seq_cst);
        return flag.load(std::memory_order_relaxed);
    }

private:
    std::atomic<bool>* flag_ = nullptr;
    int slot_ = -1;
};

}  // namespace cvt::platform
