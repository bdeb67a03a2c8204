#include "objdata/mapguard.h"

#include <csignal>
#include <cstdint>
#include <mutex>
#include <sys/mman.h>
#include <unistd.h>

namespace cvt {

namespace {

// Mappings being watched. The program maps one data file at a time; a few
// spare slots cost nothing. A mapping that finds no free slot goes unwatched.
struct Slot {
    std::atomic<bool> used{false};
    std::atomic<uintptr_t> begin{0};
    std::atomic<uintptr_t> end{0};
    std::atomic<bool> faulted{false};
};
constexpr int SlotCount = 16;
Slot slots[SlotCount];

uintptr_t pageSize = 4096;
struct sigaction previous {};

void onBusError(int sig, siginfo_t* info, void* context)
{
    const auto addr = reinterpret_cast<uintptr_t>(info->si_addr);
    for (Slot& s : slots) {
        if (!s.used.load() || addr < s.begin.load() || addr >= s.end.load())
            continue;
        void* page = reinterpret_cast<void*>(addr & ~(pageSize - 1));
        if (::mmap(page, pageSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED,
                   -1, 0) != MAP_FAILED) {
            s.faulted.store(true);
            return;  // the access runs again, now on the zero page
        }
    }
    // Not ours.
    if (previous.sa_flags & SA_SIGINFO) {
        previous.sa_sigaction(sig, info, context);
    } else if (previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN) {
        previous.sa_handler(sig);
    } else {
        // The access runs again and the default action ends the process.
        struct sigaction dfl {};
        dfl.sa_handler = SIG_DFL;
        ::sigaction(SIGBUS, &dfl, nullptr);
    }
}

void installHandler()
{
    pageSize = static_cast<uintptr_t>(::sysconf(_SC_PAGESIZE));
    struct sigaction action {};
    action.sa_sigaction = onBusError;
    action.sa_flags = SA_SIGINFO | SA_RESTART | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGBUS, &action, &previous);
}

}  // namespace

MapGuard::~MapGuard()
{
    release();
}

void MapGuard::watch(void* begin, size_t size)
{
    static std::once_flag installed;
    std::call_once(installed, installHandler);
    release();
    for (int i = 0; i < SlotCount; ++i) {
        bool expected = false;
        if (!slots[i].used.compare_exchange_strong(expected, true))
            continue;
        slots[i].faulted.store(false);
        slots[i].begin.store(reinterpret_cast<uintptr_t>(begin));
        slots[i].end.store(reinterpret_cast<uintptr_t>(begin) + size);
        slot_ = i;
        flag_ = &slots[i].faulted;
        return;
    }
}

void MapGuard::release() noexcept
{
    if (slot_ < 0)
        return;
    slots[slot_].end.store(0);
    slots[slot_].begin.store(0);
    slots[slot_].used.store(false);
    slot_ = -1;
    flag_ = nullptr;
}

}  // namespace cvt
