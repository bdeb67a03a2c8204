#pragma once
// The main window: the menu bar with its commands, the bevel under
// the menu bar and the path label; one range field per detail category in
// two columns of four, the impact-flash option and the instructions.
// Handlers gather the controls' values and hand them to the flows
// (ui/flows), which ask their questions through this window's boxes.

#include "objdata/categories.h"
#include "ui/flows/flows.h"
#include "ui/win32/flowwindow.h"
#include "ui/win32/form.h"

namespace cvt {
class IniStore;
}

class TForm2 : public cvt::win::Form {
public:
    // The settings store belongs to the welcome window and outlives this one.
    explicit TForm2(const cvt::IniStore& cvtkini);

    const cvt::IniStore& cvtkini() const { return cvtkini_; }

    // Components, named as in the window's declaration.
    cvt::win::RangeField* field(size_t category) const { return rangeField(category); }
    cvt::win::CheckGroupState& goptions() { return *checkGroup("goptions"); }
    HWND SL1() const { return control("SL1"); }

    // Event handlers. Each shows any failure in the error box itself.
    void FormCreate();
    void FormClose();
    void Exit1Click();
    void Save1Click();
    void About1Click();
    void Open1Click();
    void Restore1Click();
    void goptionsClick();

    // Shows DataFilePath in the path label and puts in the fields the values
    // they start from for it: the remembered ones, else the file's own.
    void showDataFile();
    // The path in the label (unless empty) and the values in the fields.
    void showValues(const cvt::flows::DataFileView& view);

protected:
    void onMenu(const cvt::layout::Control& item) override;
    void onCheckGroupClick(const cvt::layout::Control& c) override;
    void onClose() override;

private:
    const cvt::IniStore& cvtkini_;
    cvt::win::FlowWindow flowWindow_;
    cvt::flows::Flows flows_;
};
