#include "platform/posix/mapguard.h"

#include <csignal>
#include <cstdint>
#include <mutex>
#include <sys/mman.h>
#include <unistd.h>

namespace cvt::platform {

namespace {

// Mappings being watched. The program maps one data file at a time; a few
// spare slots cost nothing.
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

bool takeOwnFault(const siginfo_t* info)
{
    // si_code > 0 only for faults the kernel raised at an access; kill(),
    // sigqueue() and tgkill() give SI_USER, SI_QUEUE or SI_TKILL (<= 0), and
    // their si_addr means nothing.
    if (info == nullptr || info->si_code <= 0)
        return false;
    const auto addr = reinterpret_cast<uintptr_t>(info->si_addr);
    for (Slot& s : slots) {
        if (!s.used.load() || addr < s.begin.load() || addr >= s.end.load())
            continue;
        const uintptr_t page = addr & ~(pageSize - 1);
        if (::mmap(reinterpret_cast<void*>(page), pageSize, PROT_READ | PROT_WRITE,
                   MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) == MAP_FAILED)
            return false;
        s.faulted.store(true);
        return true;  // the access runs again, now on the zero page
    }
    return false;
}

void onBusError(int sig, siginfo_t* info, void* context)
{
    if (takeOwnFault(info))
        return;
    // Not ours: whoever handled SIGBUS before us decides.
    if (previous.sa_handler == SIG_IGN) {
        if (info == nullptr || info->si_code <= 0)
            return;
        // The kernel never lets a real fault be ignored; it ends the process.
    } else if (previous.sa_handler != SIG_DFL) {
        if (previous.sa_flags & SA_SIGINFO)
            previous.sa_sigaction(sig, info, context);
        else
            previous.sa_handler(sig);
        return;
    }
    // The default action ends the process, so taking the guard away first
    // costs nothing. A real fault happens again on return and ends it there;
    // a sent signal is raised again once it is no longer blocked.
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    ::sigaction(SIGBUS, &dfl, nullptr);
    if (info != nullptr && info->si_code > 0)
        return;
    sigset_t bus;
    sigemptyset(&bus);
    sigaddset(&bus, SIGBUS);
    ::raise(SIGBUS);
    ::sigprocmask(SIG_UNBLOCK, &bus, nullptr);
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

bool MapGuard::watch(void* begin, size_t size)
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
        return true;
    }
    return false;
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

}  // namespace cvt::platform
