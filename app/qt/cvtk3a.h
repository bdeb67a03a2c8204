#pragma once
// The splash window: the title picture for two seconds, then the welcome
// window.

#include "ui/description/layout.h"
#include "ui/qt/widgets/styledform.h"

#include <QImage>

class QCloseEvent;
class QTimer;
class TForm1;

namespace cvt::ui {
class PictureBox;
}

class TForm3 : public cvt::ui::StyledForm {
    Q_OBJECT
public:
    // The picture fills exactly this area; start-up decodes it at this size.
    static constexpr QSize ClientSize{cvt::layout::SplashClient.width,
                                      cvt::layout::SplashClient.height};

    // The timer starts now: the welcome window follows 2000 ms after the
    // splash was created, however long the rest of start-up takes.
    explicit TForm3(QImage picture, QWidget* parent = nullptr);

    void setWelcomeWindow(TForm1* form1) { form1_ = form1; }

    cvt::ui::PictureBox* Image1 = nullptr;
    QTimer* Timer1 = nullptr;

    void Timer1Timer();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    TForm1* form1_ = nullptr;
};
