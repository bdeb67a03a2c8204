#pragma once
// A number field for one detail range: an edit control with an up-down
// control at its right edge. It keeps what the user types, even out of
// range, until the focus leaves it; every step and every set value stays
// within the bounds.

#include "ui/description/layout.h"

#include <windows.h>

#include <cstdint>
#include <functional>

namespace cvt::win {

class RangeField {
public:
    // Creates both controls as children of `parent`; `id` is the edit's.
    RangeField(HWND parent, int id, const layout::Control& described);
    ~RangeField();
    RangeField(const RangeField&) = delete;
    RangeField& operator=(const RangeField&) = delete;

    HWND edit() const { return edit_; }
    HWND upDown() const { return upDown_; }

    // The number as typed, even outside the bounds. Empty or invalid text
    // reads as the minimum and the field is set to show it.
    int32_t value();
    // Stores the nearest bound when v lies outside them.
    void setValue(int64_t v);
    // The current value plus delta, clamped: the spin buttons, the arrow
    // keys, the wheel and the page keys all step through here.
    void stepBy(int64_t delta);

    // Places both controls inside the rectangle, in the parent's pixels:
    // the spin buttons at its right edge, the edit box beside them.
    void place(const RECT& r, HFONT font, int dpi);

    // Told of each refused character, after the beep.
    std::function<void(wchar_t)> onRefused;

    // The up-down control's own steps are replaced by ours; the parent hands
    // its UDN_DELTAPOS here and returns the result.
    LRESULT deltaPos();

private:
    static LRESULT CALLBACK editProc(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);
    static LRESULT CALLBACK upDownProc(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);
    LRESULT editMessage(HWND, UINT, WPARAM, LPARAM);
    LRESULT upDownMessage(HWND, UINT, WPARAM, LPARAM);
    std::wstring text() const;
    void paintMargins(HWND hwnd);

    HWND edit_ = nullptr;
    HWND upDown_ = nullptr;
    int wheelRemainder_ = 0;
    int heldDirection_ = 0;  // +1 up, -1 down while a spin button is held
    int lineHeight_ = 0;     // of the number's font, in pixels
};

// Reads a whole signed 32-bit decimal number: an optional sign and digits,
// nothing else.
bool parseInt32(std::wstring_view text, int32_t& out);

}  // namespace cvt::win
