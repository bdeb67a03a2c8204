#pragma once
// COM, for the few system pieces that need it (the picture decoder, the
// item dialog, the shell's verbs): an interface released at the end of its
// scope, and COM set up on this thread for a scope.

#include <objbase.h>

namespace cvt::win {

template <typename T>
struct ComPtr {
    T* p = nullptr;
    ComPtr() = default;
    ComPtr(const ComPtr&) = delete;
    ComPtr& operator=(const ComPtr&) = delete;
    ~ComPtr()
    {
        if (p)
            p->Release();
    }
    T** operator&() { return &p; }
    T* operator->() const { return p; }
    operator T*() const { return p; }
};

// The caller's thread may already have COM; either way it stays usable.
class ComScope {
public:
    explicit ComScope(DWORD model = COINIT_APARTMENTTHREADED)
        : active_(SUCCEEDED(CoInitializeEx(nullptr, model)))
    {
    }
    ComScope(const ComScope&) = delete;
    ComScope& operator=(const ComScope&) = delete;
    ~ComScope()
    {
        if (active_)
            CoUninitialize();
    }

private:
    bool active_;
};

}  // namespace cvt::win
