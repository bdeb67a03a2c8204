#include "platform/win/viewguard.h"

#include <cstdint>
#include <mutex>

namespace cvt::platform::win {

namespace {

// Views being watched. The program maps one data file at a time; a few
// spare slots cost nothing.
struct Slot {
    std::atomic<bool> used{false};
    std::atomic<uintptr_t> begin{0};
    std::atomic<uintptr_t> end{0};
    std::atomic<bool> faulted{false};
    std::atomic<bool> replaced{false};
    std::atomic<LONG> status{0};  // NTSTATUS of an in-page error
};
constexpr int SlotCount = 16;
Slot slots[SlotCount];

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
        if (!s.used.load() || addr < begin || addr >= end || s.replaced.load())
            continue;
        // Zero pages in place of the view: nothing else may take the
        // addresses in between, so this can only fail if the system is out
        // of memory, and then the fault goes on as if unguarded.
        void* at = reinterpret_cast<void*>(begin);
        if (!::UnmapViewOfFile(at))
            return EXCEPTION_CONTINUE_SEARCH;
        if (::VirtualAlloc(at, end - begin, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE) != at)
            return EXCEPTION_CONTINUE_SEARCH;
        s.status.store(inPage && r->NumberParameters >= 3
                           ? static_cast<LONG>(r->ExceptionInformation[2]) : 0);
        s.replaced.store(true);
        s.faulted.store(true);
        return EXCEPTION_CONTINUE_EXECUTION;  // the access runs again, on the zero pages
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
    if (!handlerInPlace)
        return false;
    for (int i = 0; i < SlotCount; ++i) {
        bool expected = false;
        if (!slots[i].used.compare_exchange_strong(expected, true))
            continue;
        slots[i].faulted.store(false);
        slots[i].replaced.store(false);
        slots[i].status.store(0);
        slots[i].begin.store(reinterpret_cast<uintptr_t>(begin));
        slots[i].end.store(reinterpret_cast<uintptr_t>(begin) + size);
        slot_ = i;
        flag_ = &slots[i].faulted;
        return true;
    }
    return false;
}

bool ViewGuard::release() noexcept
{
    if (slot_ < 0)
        return false;
    Slot& s = slots[slot_];
    const bool replaced = s.replaced.load();
    s.end.store(0);
    s.begin.store(0);
    s.used.store(false);
    slot_ = -1;
    flag_ = nullptr;
    return replaced;
}

DWORD ViewGuard::faultError() const noexcept
{
    if (slot_ < 0)
        return 0;
    const LONG status = slots[slot_].status.load();
    return status == 0 ? 0 : errorOfStatus(status);
}

}  // namespace cvt::platform::win
