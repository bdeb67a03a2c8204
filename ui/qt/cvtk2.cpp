#include "ui/qt/cvtk2.h"

#include "settings/cvtkini.h"
#include "ui/qt/accessiblenames.h"
#include "ui/qt/dialogs.h"
#include "ui/qt/errorbox.h"
#include "ui/qt/termination.h"
#include "ui/qt/widgets/aboutbox.h"
#include "ui/qt/widgets/bevel.h"
#include "ui/qt/widgets/bevelgroupbox.h"
#include "ui/qt/widgets/checkgroup.h"
#include "ui/qt/widgets/edgeframe.h"
#include "ui/qt/widgets/hintstyle.h"
#include "ui/qt/widgets/label3d.h"
#include "ui/qt/widgets/layoutqt.h"
#include "ui/qt/widgets/rangefield.h"
#include "ui/qt/widgets/simplelabel.h"
#include "ui/qt/widgets/windowicon.h"

#include <QAction>
#include <QHash>
#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QMenuBar>
#include <QPlainTextEdit>

#include <algorithm>
#include <stdexcept>

using cvt::ui::runHandler;

namespace {

namespace layout = cvt::layout;
using cvt::ui::qtext;

QAction* addMenuCommand(QMenuBar* bar, const layout::Control& item)
{
    QAction* action = bar->addAction(qtext(item.text));
    action->setObjectName(qtext(item.name));
    action->setToolTip(qtext(item.hint));
    action->setStatusTip(qtext(item.hint));
    return action;
}

}  // namespace

TForm2::TForm2(const cvt::IniStore& cvtkini, QWidget* parent)
    : StyledForm(cvt::ui::CaptionStyle(layout::Form2.captionStyle),
                 cvt::ui::toQSize(layout::Form2.client), parent),
      cvtkini_(cvtkini),
      flowWindow_(this, [this](const cvt::flows::DataFileView& view) { showValues(view); }),
      flows_(flowWindow_, cvtkini_)
{
    setObjectName(qtext(layout::Form2.name));
    setWindowTitle(qtext(layout::Form2.caption));
    setWindowIcon(cvt::ui::windowIcon());

    // Top-level items without sub-menus: choosing one runs its command.
    MainMenu1 = new QMenuBar(this);
    MainMenu1->setObjectName("MainMenu1");
    setMenuBar(MainMenu1);

    createControls(clientArea());
    cvt::ui::nameControls(*this, layout::Form2);
    connect(Exit1, &QAction::triggered, this, &TForm2::Exit1Click);
    connect(Save1, &QAction::triggered, this, &TForm2::Save1Click);
    connect(About1, &QAction::triggered, this, &TForm2::About1Click);
    connect(Open1, &QAction::triggered, this, &TForm2::Open1Click);
    connect(Restore1, &QAction::triggered, this, &TForm2::Restore1Click);
    connect(goptions, &cvt::ui::CheckGroup::clicked, this, &TForm2::goptionsClick);

    // The application settings this window brings: hints in their own style
    // on every window, the next one at once, and the application's icon.
    cvt::ui::HintStyle::install();
    QApplication::setWindowIcon(cvt::ui::windowIcon());

    FormCreate();
}

// Every control as the window's description lists it, in its order, so
// later ones lie on top of earlier ones.
void TForm2::createControls(QWidget* client)
{
    using namespace cvt::ui;

    QHash<QByteArray, QWidget*> made;
    QList<QPair<int, QWidget*>> tabStops;
    for (const layout::Control& c : layout::Form2.controls) {
        QWidget* parent = c.parent ? made.value(c.parent) : client;
        QWidget* widget = nullptr;
        switch (c.kind) {
        case layout::Kind::MenuItem: {
            QAction* action = addMenuCommand(MainMenu1, c);
            const std::string_view name = c.name;
            (name == "Exit1"   ? Exit1
             : name == "Save1" ? Save1
             : name == "Open1" ? Open1
             : name == "Restore1" ? Restore1
                                  : About1) = action;
            continue;
        }
        case layout::Kind::BevelLine: widget = Bevel1 = new BevelLine(true, parent); break;
        case layout::Kind::SimpleLabel: widget = SL1 = new SimpleLabel(parent); break;
        case layout::Kind::EdgeFrame: widget = new EdgeFrame(parent); break;
        case layout::Kind::Label3D: widget = new Label3D(qtext(c.text), parent); break;
        case layout::Kind::RangeField:
            widget = rangeFields[static_cast<size_t>(c.category)] = new RangeField(parent);
            break;
        case layout::Kind::CheckGroup: {
            QStringList items;
            for (const char* item : c.lines)
                items << qtext(item);
            widget = goptions = new CheckGroup(qtext(c.text), items, parent);
            break;
        }
        case layout::Kind::GroupBox:
            widget = LMDGroupBox1 = new BevelGroupBox(qtext(c.text), parent);
            break;
        case layout::Kind::Memo:
            widget = Memo1 = new QPlainTextEdit(parent);
            configureMemo(*Memo1, c);
            break;
        case layout::Kind::Picture:
        case layout::Kind::PushButton:
            throw std::logic_error("the main window has no such control");
        }
        applyDescription(*widget, c);
        made.insert(c.name, widget);
        if (c.tab >= 0)
            tabStops.append({c.tab, widget});
    }
    SL1->setCaption(qtext(layout::control(layout::Form2, "SL1").text));
    // Tabbing into the group box lands in its text.
    LMDGroupBox1->setFocusProxy(Memo1);

    std::sort(tabStops.begin(), tabStops.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    for (qsizetype i = 1; i < tabStops.size(); ++i)
        setTabOrder(tabStops[i - 1].second, tabStops[i].second);
    tabStops.front().second->setFocus();
}

// Nothing is written at start: setting the option's value is not a click.
void TForm2::FormCreate()
{
    flows_.showRememberedValues();
}

void TForm2::closeEvent(QCloseEvent* event)
{
    FormClose();
    event->accept();
}

// Whatever way the window is closed, the program ends; unsaved field
// values are dropped without a question.
void TForm2::FormClose()
{
    runHandler(this, [&] { cvt::ui::requestTermination(); });
}

void TForm2::Exit1Click()
{
    runHandler(this, [&] { cvt::ui::requestTermination(); });
}

// The fields are read as typed: a number out of range that is still being
// edited is saved as it stands.
void TForm2::Save1Click()
{
    runHandler(this, [&] {
        cvt::RangeValues values{};
        for (size_t i = 0; i < cvt::CategoryCount; ++i)
            values[i] = rangeFields[i]->value();
        flows_.save(values, goptions->value());
    });
}

void TForm2::About1Click()
{
    runHandler(this, [&] {
        cvt::ui::AboutBox box(this);
        box.setEffectDelay(DialogEffectDelayMs);
        cvt::ui::dialogs().execModal(box);
    });
}

void TForm2::Open1Click()
{
    flows_.open();
}

void TForm2::Restore1Click()
{
    flows_.restore();
}

void TForm2::showDataFile()
{
    flows_.showDataFile();
}

// Setting the option's value is not a click: nothing is written.
void TForm2::showValues(const cvt::flows::DataFileView& view)
{
    if (!view.path.empty())
        SL1->setCaption(QFile::decodeName(QByteArray::fromStdString(view.path)));
    for (size_t i = 0; i < cvt::CategoryCount; ++i)
        rangeFields[i]->setValue(view.ranges[i]);
    goptions->setValue(view.option);
}

void TForm2::goptionsClick()
{
    runHandler(this, [&] { flows_.optionClicked(goptions->value()); });
}
