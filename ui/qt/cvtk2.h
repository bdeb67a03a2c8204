#pragma once
// The main window: the frame, the menu bar with its commands, the
// bevel under the menu bar and the path label; one range field per detail
// category in two columns of four, the impact-flash option and the
// instructions. Handlers gather the controls' values and hand them to the
// flows (ui/flows), which ask their questions through this window's boxes.

#include "objdata/categories.h"
#include "ui/description/layout.h"
#include "ui/flows/flows.h"
#include "ui/qt/flowwindow.h"
#include "ui/qt/widgets/styledform.h"

#include <array>

class QAction;
class QCloseEvent;
class QMenuBar;
class QPlainTextEdit;

namespace cvt {
class IniStore;
}

namespace cvt::ui {
class BevelGroupBox;
class BevelLine;
class CheckGroup;
class RangeField;
class SimpleLabel;
}  // namespace cvt::ui

class TForm2 : public cvt::ui::StyledForm {
    Q_OBJECT
public:
    // How long each step of a dialog's opening effect lasts.
    static constexpr int DialogEffectDelayMs = cvt::layout::DialogEffectDelayMs;

    // The settings store belongs to the welcome window and outlives this one.
    explicit TForm2(const cvt::IniStore& cvtkini, QWidget* parent = nullptr);

    const cvt::IniStore& cvtkini() const { return cvtkini_; }

    // Components, named as in the window's declaration.
    QMenuBar* MainMenu1 = nullptr;
    QAction* Exit1 = nullptr;
    QAction* Save1 = nullptr;
    QAction* About1 = nullptr;
    QAction* Open1 = nullptr;
    QAction* Restore1 = nullptr;
    cvt::ui::BevelLine* Bevel1 = nullptr;
    cvt::ui::SimpleLabel* SL1 = nullptr;
    cvt::ui::CheckGroup* goptions = nullptr;
    cvt::ui::BevelGroupBox* LMDGroupBox1 = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    // LMDSpinEdit1 to LMDSpinEdit8, in the order of the category table (so
    // also in tab order), each named after its category's field.
    std::array<cvt::ui::RangeField*, cvt::CategoryCount> rangeFields{};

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
    void closeEvent(QCloseEvent* event) override;

private:
    void createControls(QWidget* client);

    const cvt::IniStore& cvtkini_;
    cvt::ui::FlowWindow flowWindow_;
    cvt::flows::Flows flows_;
};
