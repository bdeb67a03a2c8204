#pragma once
// The welcome window: the explanatory text and "Continue". When shown, it
// settles which object data file the program edits. It owns the settings
// store, which the main window uses too.

#include "settings/cvtkini.h"
#include "ui/flows/flows.h"
#include "ui/win32/flowwindow.h"
#include "ui/win32/form.h"

class TForm2;

class TForm1 : public cvt::win::Form {
public:
    // `cvtkini` is the store beside the program unless a test hands in
    // another file.
    explicit TForm1(cvt::IniStore cvtkini = cvt::IniStore());

    void setMainWindow(TForm2* form2) { form2_ = form2; }

    // Components, named as in the window's declaration.
    HWND Button5 = nullptr;
    HWND Memo1 = nullptr;
    const cvt::IniStore cvtkini;

    // Event handlers. Each shows any failure in the error box itself.
    void FormShow();
    void Button5Click();

protected:
    void onControl(const cvt::layout::Control& c, int code) override;
    void onShown() override;
    void onClose() override;

private:
    TForm2* form2_ = nullptr;
    // Its questions are this window's; the file it finds shows on the main
    // window.
    cvt::win::FlowWindow flowWindow_;
    cvt::flows::Flows flows_;
};
