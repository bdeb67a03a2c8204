#include "platform/win/viewguard.h"

#include <mutex>

#if !defined(__x86_64__)
#error "The view guard resumes a faulting access by setting x86-64 registers"
#endif

namespace cvt::platform::win {

namespace {

// Views being watched. The program maps one data file at a time; a few
// spare slots cost nothing.
struct Slot {
    std::atomic<bool> used{false};
    std::atomic<uintptr_t> begin{0};
    std::atomic<uintptr_t> end{0};
    // The thread inside attempt() on this view, and where it resumes.
    std::atomic<DWORD> thread{0};
    std::atomic<void**> recovery{nullptr};
    std::atomic<bool> faulted{false};
    std::atomic<uintptr_t> faultAt{0};
    std::atomic<bool> store{false};
    std::atomic<LONG> status{0};  // NTSTATUS of an in-page error
};
constexpr int SlotCount = 16;
Slot slots[SlotCount];

// Where a faulting access goes on, on the faulting thread's own stack: out
// to the recovery point of its attempt().
[[noreturn]] __attribute__((noinline)) void resume(void** recovery)
{
    __builtin_longjmp(recovery, 1);
}

LONG CALLBACK onException(EXCEPTION_POINTERS* info)
{
    const EXCEPTION_RECORD* r = info->ExceptionRecord;
    const bool inPage = r->ExceptionCode == EXCEPTION_IN_PAGE_ERROR;
    if ((!inPage && r->ExceptionCode != EXCEPTION_ACCESS_VIOLATION) || r->NumberParameters < 2)
        return EXCEPTION_CONTINUE_SEARCH;
    const uintptr_t addr = r->ExceptionInformation[1];
    for (Slot& s : slots) {
        const uintptr_t begin = s.begin.load();
        const uintptr_t end = s.end.load();
        if (!s.used.load() || addr < begin || addr >= end)
            continue;
        void** recovery = s.recovery.load();
        if (!recovery || s.thread.load() != ::GetCurrentThreadId())
            return EXCEPTION_CONTINUE_SEARCH;  // not an access the file layer guards
        if (!s.faulted.load()) {
            s.faultAt.store(addr - begin);
            s.store.store(r->ExceptionInformation[0] == 1);
            s.status.store(inPage && r->NumberParameters >= 3
                               ? static_cast<LONG>(r->ExceptionInformation[2]) : 0);
            s.faulted.store(true);
        }
        // Continue in resume(recovery) as if the faulting code had called
        // it: its argument in RCX, below the faulting stack pointer with
        // room for the callee's home area, aligned as a call leaves it.
        CONTEXT* c = info->ContextRecord;
        c->Rsp = ((c->Rsp - 256) & ~DWORD64(15)) - 8;
        c->Rcx = reinterpret_cast<DWORD64>(recovery);
        c->Rip = reinterpret_cast<DWORD64>(&resume);
        return EXCEPTION_CONTINUE_EXECUTION;
    }
    return EXCEPTION_CONTINUE_SEARCH;
}

// NTSTATUS to a Windows error number, as the system maps them.
DWORD errorOfStatus(LONG status)
{
    using ToDos = ULONG(WINAPI*)(LONG);
    static const auto toDos = reinterpret_cast<ToDos>(reinterpret_cast<void*>(
        ::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "RtlNtStatusToDosError")));
    return toDos ? toDos(status) : ERROR_READ_FAULT;
}

}  // namespace

ViewGuard::~ViewGuard()
{
    release();
}

bool ViewGuard::watch(void* begin, size_t size)
{
    static std::once_flag installed;
    static bool handlerInPlace = false;
    // First in line: a fault in the view is ours before anyone else's.
    std::call_once(installed, [] { handlerInPlace = ::AddVectoredExceptionHandler(1, onException); });
    release();
    fault_ = {};
    if (!handlerInPlace)
        return false;
    for (int i = 0; i < SlotCount; ++i) {
        bool expected = false;
        if (!slots[i].used.compare_exchange_strong(expected, true))
            continue;
        Slot& s = slots[i];
        s.recovery.store(nullptr);
        s.faulted.store(false);
        s.faultAt.store(0);
        s.store.store(false);
        s.status.store(0);
        s.begin.store(reinterpret_cast<uintptr_t>(begin));
        s.end.store(reinterpret_cast<uintptr_t>(begin) + size);
        slot_ = i;
        return true;
    }
    return false;
}

void ViewGuard::release() noexcept
{
    if (slot_ < 0)
        return;
    Slot& s = slots[slot_];
    s.end.store(0);
    s.begin.store(0);
    s.used.store(false);
    slot_ = -1;
}

// The receiving end of resume(): a function that calls __builtin_setjmp
// keeps nothing in registers across it, so it carries on correctly after
// the jump, whatever the faulting code left in them.
__attribute__((noinline)) bool ViewGuard::attemptCall(void (*access)(void*), void* context)
{
    if (slot_ < 0 || fault_.faulted)
        return false;  // after a fault the view is no longer the file's to touch
    Slot& s = slots[slot_];
    void* recovery[5] = {};
    struct Disarm {
        Slot& s;
        ~Disarm() { s.recovery.store(nullptr); }
    } disarm{s};
    s.thread.store(::GetCurrentThreadId());
    s.recovery.store(recovery);
    if (__builtin_setjmp(recovery) != 0) {
        Slot& faulted = slots[slot_];
        fault_ = {true, faulted.faultAt.load(), faulted.store.load(), faulted.status.load()};
        return false;
    }
    access(context);
    return true;
}

DWORD ViewGuard::faultError() const noexcept
{
    return fault_.status == 0 ? 0 : errorOfStatus(fault_.status);
}

}  // namespace cvt::platform::win
