#include "app/qt/cvtk3a.h"

#include "ui/qt/cvtk1.h"
#include "ui/qt/errorbox.h"
#include "ui/qt/widgets/layoutqt.h"
#include "ui/qt/widgets/picturebox.h"
#include "ui/qt/widgets/windowicon.h"

#include <QCloseEvent>
#include <QTimer>

using cvt::ui::runHandler;

namespace {

namespace layout = cvt::layout;

}  // namespace

TForm3::TForm3(QImage picture, QWidget* parent)
    : StyledForm(cvt::ui::CaptionStyle(layout::Form3.captionStyle), ClientSize, parent)
{
    // A splash to the window system: no task bar entry of its own, and above
    // the program's other windows for its two seconds, whatever is clicked.
    setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setObjectName(cvt::ui::qtext(layout::Form3.name));
    setWindowTitle(cvt::ui::qtext(layout::Form3.caption));
    setWindowIcon(cvt::ui::windowIcon());

    Image1 = new cvt::ui::PictureBox(clientArea());
    cvt::ui::applyDescription(*Image1, layout::control(layout::Form3, "Image1"));
    Image1->setPicture(std::move(picture));

    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    Timer1->setInterval(layout::SplashTimerMs);
    Timer1->setSingleShot(true);
    connect(Timer1, &QTimer::timeout, this, &TForm3::Timer1Timer);
    Timer1->start();
}

void TForm3::Timer1Timer()
{
    runHandler(this, [&] {
        hide();
        // Nothing shows the picture again: give its memory back.
        Image1->clear();
        if (form1_)
            form1_->show();
        Timer1->stop();
    });
}

// The splash stays its two seconds whatever the user does; it offers no
// way to close it.
void TForm3::closeEvent(QCloseEvent* event)
{
    event->ignore();
}
