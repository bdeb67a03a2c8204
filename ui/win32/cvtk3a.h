#pragma once
// The splash window: the title picture for two seconds, then the welcome
// window.

#include "ui/win32/form.h"

class TForm1;

class TForm3 : public cvt::win::Form {
public:
    static constexpr UINT_PTR Timer1 = 1;

    // Takes the picture (may be null: the window shows its background).
    // The timer starts now: the welcome window follows 2000 ms after the
    // splash was created, however long the rest of start-up takes.
    explicit TForm3(HBITMAP picture);
    ~TForm3() override;

    void setWelcomeWindow(TForm1* form1) { form1_ = form1; }
    HBITMAP picture() const { return picture_; }
    bool timerRunning() const { return timerRunning_; }

    void Timer1Timer();

protected:
    void onTimer(UINT_PTR id) override;
    void paintClient(HDC dc) override;

private:
    HBITMAP picture_;
    TForm1* form1_ = nullptr;
    bool timerRunning_ = false;
};
