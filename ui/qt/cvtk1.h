#pragma once
// The welcome window: the explanatory text and "Continue". When shown, it
// settles which object data file the program edits. It owns the settings
// store, which the main window uses too.

#include "objdata/gameplaces.h"
#include "settings/cvtkini.h"
#include "ui/flows/flows.h"
#include "ui/qt/flowwindow.h"
#include "ui/qt/widgets/styledform.h"

class QCloseEvent;
class QPlainTextEdit;
class QPushButton;
class QShowEvent;
class TForm2;

class TForm1 : public cvt::ui::StyledForm {
    Q_OBJECT
public:
    // `cvtkini` is the store beside the program unless a test hands in
    // another file.
    explicit TForm1(cvt::IniStore cvtkini = cvt::IniStore(), QWidget* parent = nullptr);

    // The window "Continue" leads to, and whose path label shows the file.
    void setMainWindow(TForm2* form2) { form2_ = form2; }

    // Components, named as in the window's declaration.
    QPushButton* Button5 = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    // Finds the places the open dialog offers (tests stand in for it).
    cvt::PlaceSearch placeSearch = cvt::searchGamePlaces;
    const cvt::IniStore cvtkini;

    // Event handlers. Each shows any failure in the error box itself.
    void FormShow();
    void Button5Click();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    TForm2* form2_ = nullptr;
    // Its questions are this window's; the file it finds shows on the main
    // window.
    cvt::ui::FlowWindow flowWindow_;
    cvt::flows::Flows flows_;
};
