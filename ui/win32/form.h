#pragma once
// A top-level window built from its description: frame, caption band,
// client size scaled by the monitor's DPI, centred on the screen, and every
// control in its place with its text, font and hint. The window procedure
// runs every handler through the one error dispatch. One job per file:
// form.cpp (its life), formcontrols.cpp, formhints.cpp, formlayout.cpp,
// formpaint.cpp and formmessages.cpp.

#include "ui/description/layout.h"
#include "ui/win32/rangefield.h"

#include <windows.h>

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace cvt::win {

// The options group's value, shared by its check boxes: item i is ticked
// when the value is not negative and its bit i is set.
struct CheckGroupState {
    HWND group = nullptr;
    std::vector<HWND> items;
    int32_t value = -1;  // nothing ticked until someone sets a value

    void setValue(int32_t v);
    // A user's tick or clear: the new value; true when it changed.
    bool userToggled();
};

class Form {
public:
    explicit Form(const layout::Window& described);
    virtual ~Form();
    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;

    HWND hwnd() const { return hwnd_; }
    const layout::Window& description() const { return described_; }
    // The window of a control by its design name (the first of a range
    // field's pair, a check group's frame), or nullptr.
    HWND control(std::string_view name) const;
    RangeField* rangeField(size_t category) const;
    CheckGroupState* checkGroup(std::string_view name);
    HWND toolTip() const { return toolTip_; }
    int dpi() const { return dpi_; }
    // Where the caption band is painted, in the window's own pixels (0,0 at
    // its outer top-left corner).
    RECT captionBand() const;

    void show();
    void hide();
    bool isVisible() const;

    // Sets a simple label's text; it grows to fit.
    void setLabelText(std::string_view name, const std::wstring& text);

protected:
    // Creates the window and its controls; derived constructors call it.
    void create();

    // Handlers, each already inside the error dispatch.
    virtual void onControl(const layout::Control&, int /*notifyCode*/) {}
    virtual void onMenu(const layout::Control&) {}
    virtual void onCheckGroupClick(const layout::Control&) {}
    // The close box, Alt+F4 or the system menu's Close.
    virtual void onClose() {}
    virtual void onTimer(UINT_PTR) {}
    // After the window was shown by the program and is on screen.
    virtual void onShown() {}
    virtual void paintClient(HDC) {}
    // Any other message; return true when handled.
    virtual bool onMessage(UINT, WPARAM, LPARAM, LRESULT&) { return false; }

    HMENU menu() const { return menu_; }

private:
    static LRESULT CALLBACK windowProc(HWND, UINT, WPARAM, LPARAM);
    LRESULT handle(UINT msg, WPARAM wp, LPARAM lp);
    void createControls();
    void createToolTips();
    void placeToolRects();
    void layoutControls();
    void keepOverlapsOnTop();
    void fitClientArea();
    void centreOnScreen();
    void paintCaption();
    void paintFrames(HDC dc);
    void drawItem(const DRAWITEMSTRUCT& item);
    HFONT font(const layout::Font* font);
    const layout::Control* describedById(int id) const;
    RECT designRect(const layout::Control& c) const;

    const layout::Window& described_;
    HWND hwnd_ = nullptr;
    HMENU menu_ = nullptr;
    HWND toolTip_ = nullptr;
    int dpi_ = 96;
    bool active_ = false;
    bool shownOnce_ = false;
    std::map<std::string, HWND, std::less<>> windows_;
    std::map<const layout::Font*, HFONT> fonts_;
    HFONT captionFont_ = nullptr;
    std::vector<std::unique_ptr<RangeField>> rangeFields_;
    std::map<std::string, CheckGroupState, std::less<>> checkGroups_;
    HBRUSH memoBrush_ = nullptr;
};

// Control ids: FirstControlId + IdsPerControl * (index in the window's
// description) + k, k > 0 for a control's further windows (a range field's
// up-down control, a check group's items).
inline constexpr int FirstControlId = 100;
inline constexpr int IdsPerControl = 16;
// A private message: the form was shown and its shown handler may run.
inline constexpr UINT WM_CORV_SHOWN = WM_APP + 1;

}  // namespace cvt::win
