#include "ui/qt/cvtk1.h"

#include "ui/qt/accessiblenames.h"
#include "ui/qt/application.h"
#include "ui/qt/cvtk2.h"
#include "ui/qt/errorbox.h"
#include "ui/qt/termination.h"
#include "ui/qt/widgets/layoutqt.h"
#include "ui/qt/widgets/simplelabel.h"
#include "ui/qt/widgets/windowicon.h"

#include <QCloseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>

using cvt::ui::runHandler;

namespace layout = cvt::layout;
using cvt::ui::qtext;

TForm1::TForm1(cvt::IniStore store, QWidget* parent)
    : StyledForm(cvt::ui::CaptionStyle(layout::Form1.captionStyle),
                 cvt::ui::toQSize(layout::Form1.client), parent),
      cvtkini(std::move(store)),
      flowWindow_(
          this,
          [this](const cvt::flows::DataFileView& view) {
              if (form2_)
                  form2_->showValues(view);
          },
          placeSearch),
      flows_(flowWindow_, cvtkini)
{
    setObjectName(qtext(layout::Form1.name));
    setWindowTitle(qtext(layout::Form1.caption));
    setWindowIcon(cvt::ui::windowIcon());
    QWidget* client = clientArea();

    // Created first, so it comes first in the tab order and has the focus
    // when the window is shown.
    const layout::Control& button = layout::control(layout::Form1, "Button5");
    Button5 = new QPushButton(qtext(button.text), client);
    cvt::ui::applyDescription(*Button5, button);
    Button5->setDefault(button.flags & layout::DefaultButton);
    connect(Button5, &QPushButton::clicked, this, &TForm1::Button5Click);

    Memo1 = new QPlainTextEdit(client);
    cvt::ui::configureMemo(*Memo1, layout::control(layout::Form1, "Memo1"));
    Memo1->moveCursor(QTextCursor::Start);

    setTabOrder(Button5, Memo1);
    cvt::ui::nameControls(*this, layout::Form1);
    Button5->setFocus();
}

void TForm1::showEvent(QShowEvent* event)
{
    StyledForm::showEvent(event);
    // Shown by the program, not given back by the window system. Run once
    // the window is on screen: the handler may open a modal dialog, and a
    // nested event loop in the middle of showing a window leaves the window
    // system to map it at a default size.
    if (!event->spontaneous())
        QMetaObject::invokeMethod(this, &TForm1::FormShow, Qt::QueuedConnection);
}

// Settles the data file for the rest of the run: the remembered one when
// its directory still holds the game's file, else the user's pick. A
// cancelled pick ends the program once this handler is done.
void TForm1::FormShow()
{
    runHandler(this, [&] {
        cvt::ui::setHintsEnabled(true);
        if (!flows_.findDataFile())
            cvt::ui::requestTermination();
    });
}

void TForm1::Button5Click()
{
    runHandler(this, [&] {
        hide();
        if (form2_)
            form2_->show();
    });
}

// The splash is gone and the main window not yet shown: closing this window
// would leave the program running with nothing on screen, so it ends it.
void TForm1::closeEvent(QCloseEvent* event)
{
    runHandler(this, [&] { cvt::ui::requestTermination(); });
    event->accept();
}
