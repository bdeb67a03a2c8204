#pragma once
// The About box: the program's name, version and makers, under a caption
// painted with the 128-colour gradient. It opens with an exploding effect,
// revealed from its centre outwards one step at a time, and closes with OK,
// Enter or Escape.

#include <windows.h>

namespace cvt::win {

class AboutBox {
public:
    explicit AboutBox(HWND owner, int effectDelayMs);
    ~AboutBox();
    AboutBox(const AboutBox&) = delete;
    AboutBox& operator=(const AboutBox&) = delete;

    HWND hwnd() const { return hwnd_; }
    // Shows the box and runs until it is closed; the owner is disabled
    // meanwhile and active again afterwards.
    void runModal();
    // Shows it without waiting (tests and screenshots); close() ends it.
    void showModeless();
    void close();
    bool effectRunning() const { return step_ < Steps; }
    bool closed() const { return closed_; }

    static constexpr int Steps = 6;

private:
    static LRESULT CALLBACK windowProc(HWND, UINT, WPARAM, LPARAM);
    LRESULT handle(UINT, WPARAM, LPARAM);
    void layout();
    void effectStep();
    void paint(HDC dc);

    HWND owner_;
    HWND hwnd_ = nullptr;
    HWND ok_ = nullptr;
    int effectDelayMs_;
    int step_ = Steps;
    bool closed_ = false;
    int dpi_ = 96;
    HFONT font_ = nullptr, nameFont_ = nullptr, hintFont_ = nullptr, captionFont_ = nullptr;
};

}  // namespace cvt::win
