/*
 * Builds the main window's frame: three menu commands, a bevel and a label. The constructor
 * creates the widgets, connects each command's triggered signal to its handler and calls
 * FormCreate last. Handler bodies run inside runHandler. The Exit command and closing the window
 * take separate paths that meet at requestTermination.
 */
#include "ui/cvtk2.h"

#include "common/texts.h"
#include "settings/cvtkini.h"
#include "ui/errorbox.h"
#include "ui/termination.h"
#include "ui/widgets/bevel.h"
#include "ui/widgets/simplelabel.h"
#include "ui/widgets/windowicon.h"

#include <QAction>
#include <QCloseEvent>
#include <QMenuBar>

using cvt::ui::runHandler;

namespace {

cvt::ui::CaptionStyle mainCaptionStyle()
{
    cvt::ui::CaptionStyle style;
    style.textColor = QColor(128, 0, 0);  // maroon
    return style;
}

QAction* addMenuCommand(QMenuBar* bar, const char* name, const char* text, const char* hint)
{
    // The bar owns the new action, so callers keep the pointer without deleting it.
    QAction* action = bar->addAction(QString::fromUtf8(text));
    action->setObjectName(name);
    action->setToolTip(QString::fromUtf8(hint));
    action->setStatusTip(QString::fromUtf8(hint));
    return action;
}

}  // namespace

TForm2::TForm2(const cvt::IniStore& cvtkini, QWidget* parent)
    : StyledForm(mainCaptionStyle(), QSize(434, 281), parent), cvtkini_(cvtkini)
{
    setObjectName("Form2");
    setWindowTitle(QString::fromUtf8(cvt::text::MainCaption));
    setWindowIcon(cvt::ui::windowIcon());

    // Top-level items without sub-menus: choosing one runs its command.
    MainMenu1 = new QMenuBar(this);
    MainMenu1->setObjectName("MainMenu1");
    Exit1 = addMenuCommand(MainMenu1, "Exit1", cvt::text::MenuExit, cvt::text::MenuExitHint);
    Save1 = addMenuCommand(MainMenu1, "Save1", cvt::text::MenuSave, cvt::text::MenuSaveHint);
    About1 = addMenuCommand(MainMenu1, "About1", cvt::text::MenuAbout, cvt::text::MenuAboutHint);
    setMenuBar(MainMenu1);
    connect(Exit1, &QAction::triggered, this, &TForm2::Exit1Click);
    connect(Save1, &QAction::triggered, this, &TForm2::Save1Click);
    connect(About1, &QAction::triggered, this, &TForm2::About1Click);

    // Bevel and label are children of the client area, so their coordinates count from its corner:
    // SL1 ends at y = 256 + 15 = 271.
    QWidget* client = clientArea();
    Bevel1 = new cvt::ui::BevelLine(true, client);
    Bevel1->setObjectName("Bevel1");
    Bevel1->setGeometry(0, 0, 433, 9);

    SL1 = new cvt::ui::SimpleLabel(client);
    SL1->setObjectName("SL1");
    SL1->setGeometry(8, 256, 75, 15);
    SL1->setCaption(QString::fromUtf8(cvt::text::DirectoryInUse));

    // Runs last, when the menu, bevel and label pointers are set, so the handler can rely on them.
    FormCreate();
}

void TForm2::FormCreate()
{
    runHandler([&] {});
}

void TForm2::closeEvent(QCloseEvent* event)
{
    FormClose();
    // FormClose shows its own failures, so the window still closes when the termination request
    // fails.
    event->accept();
}

// Whatever way the window is closed, the program ends; unsaved field
// values are dropped without a question.
void TForm2::FormClose()
{
    runHandler([&] { cvt::ui::requestTermination(); });
}

void TForm2::Exit1Click()
{
    runHandler([&] { cvt::ui::requestTermination(); });
}

void TForm2::Save1Click()
{
    runHandler([&] {});
}

void TForm2::About1Click()
{
    runHandler([&] {});
}
