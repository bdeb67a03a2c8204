#pragma once
// The main window: the frame, the menu bar with its three commands, the
// bevel under the menu bar and the path label. The editing controls and
// the commands' bodies belong here too and are added around this frame.

#include "ui/widgets/styledform.h"

class QAction;
class QCloseEvent;
class QMenuBar;

namespace cvt {
class IniStore;
}

namespace cvt::ui {
class BevelLine;
class SimpleLabel;
}  // namespace cvt::ui

class TForm2 : public cvt::ui::StyledForm {
    Q_OBJECT
public:
    // The settings store belongs to the welcome window and outlives this one.
    explicit TForm2(const cvt::IniStore& cvtkini, QWidget* parent = nullptr);

    const cvt::IniStore& cvtkini() const { return cvtkini_; }

    // Components, named as in the window's declaration.
    QMenuBar* MainMenu1 = nullptr;
    QAction* Exit1 = nullptr;
    QAction* Save1 = nullptr;
    QAction* About1 = nullptr;
    cvt::ui::BevelLine* Bevel1 = nullptr;
    cvt::ui::SimpleLabel* SL1 = nullptr;

    // Event handlers. Each shows any failure in the error box itself.
    void FormCreate();
    void FormClose();
    void Exit1Click();
    void Save1Click();
    void About1Click();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    const cvt::IniStore& cvtkini_;
};
