#include "ui/qt/cvtk2.h"

#include "common/datafilepath.h"
#include "common/errortexts.h"
#include "common/windowtexts.h"
#include "objdata/commands.h"
#include "objdata/datafilelocation.h"
#include "objdata/startvalues.h"
#include "platform/otherwriters.h"
#include "settings/cvtkini.h"
#include "ui/qt/accessiblenames.h"
#include "ui/qt/datafiledialog.h"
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

bool ask(QWidget* owner, const std::string& question)
{
    return cvt::ui::dialogs().question(owner, qtext(cvt::text::ApplicationTitle),
                                      qtext(question.c_str()));
}

// After a change went through: a game already running read its values when
// it started, and keeps them until it starts again.
void noteIfInUse(QWidget* owner)
{
    if (cvt::platform::anotherProcessWrites(cvt::DataFilePath))
        cvt::ui::dialogs().warningBox(owner, qtext(cvt::text::ApplicationTitle),
                                      qtext(cvt::errorBoxText(cvt::text::SavedWhileInUse).c_str()));
}

// Runs a command that changes the data file. When no copy of the file can
// be kept, nothing has changed yet: the player is asked, and only a Yes
// lets the command go on without one.
template <typename Command>
void changeDataFile(QWidget* owner, Command&& command)
{
    try {
        command(cvt::ChangeOptions{});
    } catch (const cvt::NoCopyKept& e) {
        if (!ask(owner, e.what() + std::string(cvt::text::NoCopyQuestionSuffix)))
            return;
        command(cvt::ChangeOptions{.withoutCopy = true});
    }
    noteIfInUse(owner);
}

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
      cvtkini_(cvtkini)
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

// Loading cannot fail: a missing file or key reads as 0, which the fields
// raise to their minimum. The option value is kept as read, and setting it
// is not a click, so nothing is written at start.
void TForm2::FormCreate()
{
    runHandler(this, [&] {
        for (size_t i = 0; i < cvt::CategoryCount; ++i)
            rangeFields[i]->setValue(
                cvtkini_.readInteger(cvt::keys::Section, cvt::Categories[i].settingsKey, 0));
        goptions->setValue(cvtkini_.readInteger(cvt::keys::Section, cvt::keys::Flash, 0));
    });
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
        const int32_t option = goptions->value();
        changeDataFile(this, [&](cvt::ChangeOptions options) {
            cvt::saveRanges(cvt::DataFilePath, values, option, cvtkini_, options);
        });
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

// Another copy of the game: the same dialog as at the start. A pick is
// remembered and shown with its values; cancelling changes nothing.
void TForm2::Open1Click()
{
    runHandler(this, [&] {
        const auto picked = cvt::chooseDataFile(cvtkini_, [&] {
            return cvt::ui::askForDataFile(this, cvt::ui::dataFileRequest());
        });
        if (!picked)
            return;
        cvt::DataFilePath = *picked;
        showDataFile();
    });
}

// The data file as its copy holds it, after a question that says what the
// copy is; the fields then show its values, as nothing is remembered any
// more. With no copy there is nothing to ask. A copy the game's patch made
// stale is refused, and keeping the file as it is now is offered instead.
void TForm2::Restore1Click()
{
    runHandler(this, [&] {
        const cvt::CopyInfo copy = cvt::copyToRestore(cvt::DataFilePath, cvtkini_);
        if (!ask(this, copy.origin == cvt::CopyOrigin::GameOwn
                           ? std::string(cvt::text::RestoreQuestion)
                           : cvt::text::restoreAsFoundQuestion(copy.foundOn)))
            return;
        try {
            cvt::restoreDataFile(cvt::DataFilePath, cvtkini_);
        } catch (const cvt::CopyDoesNotFit& e) {
            cvt::ui::showErrorBox(this, QString::fromUtf8(e.what()));
            if (ask(this, cvt::text::KeepNewCopyQuestion))
                cvt::keepNewCopy(cvt::DataFilePath, cvtkini_);
            return;
        }
        showDataFile();
        noteIfInUse(this);
    });
}

void TForm2::showDataFile()
{
    runHandler(this, [&] {
        if (!cvt::DataFilePath.empty())
            SL1->setCaption(QFile::decodeName(QByteArray::fromStdString(cvt::DataFilePath)));
        // Setting the option's value is not a click: nothing is written.
        const cvt::StartValues start = cvt::startValues(cvt::DataFilePath, cvtkini_);
        for (size_t i = 0; i < cvt::CategoryCount; ++i)
            rangeFields[i]->setValue(start.ranges[i]);
        goptions->setValue(start.option);
    });
}

void TForm2::goptionsClick()
{
    runHandler(this, [&] {
        const int32_t option = goptions->value();
        changeDataFile(this, [&](cvt::ChangeOptions options) {
            cvt::applyFlashOption(cvt::DataFilePath, option, cvtkini_, options);
        });
    });
}
