#include "ui/qt/cvtk2.h"

#include "common/datafilepath.h"
#include "common/texts.h"
#include "objdata/commands.h"
#include "settings/cvtkini.h"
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
#include "ui/qt/widgets/rangefield.h"
#include "ui/qt/widgets/simplelabel.h"
#include "ui/qt/widgets/windowicon.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QMenuBar>
#include <QPlainTextEdit>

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
    QAction* action = bar->addAction(QString::fromUtf8(text));
    action->setObjectName(name);
    action->setToolTip(QString::fromUtf8(hint));
    action->setStatusTip(QString::fromUtf8(hint));
    return action;
}

// Where each category's row sits, in the order of the category table: the
// raised frame, the label inside it and the range field beside the label.
// Names and texts come from the category table and the text table.
struct RowPlace {
    const char* frame;
    QPoint framePos;
    const char* label;
    QRect labelRect;
    QPoint fieldPos;
};

constexpr QSize FrameSize(209, 41);
constexpr QSize FieldSize(65, 25);

constexpr std::array<RowPlace, cvt::CategoryCount> RowPlaces{{
    {"LMDDrawEdge5", {8, 16}, "LMDLabel1", {16, 24, 89, 25}, {144, 24}},    // Aircraft
    {"LMDDrawEdge6", {8, 56}, "LMDLabel2", {16, 64, 89, 25}, {144, 64}},    // Vehicals
    {"LMDDrawEdge7", {8, 96}, "LMDLabel3", {16, 104, 89, 25}, {144, 104}},  // Air Defenses
    {"LMDDrawEdge8", {8, 136}, "LMDLabel4", {16, 144, 129, 25}, {144, 144}},  // Ground Forces
    {"LMDDrawEdge1", {216, 16}, "LMDLabel5", {224, 24, 89, 25}, {352, 24}},   // Buildings
    {"LMDDrawEdge2", {216, 56}, "LMDLabel6", {224, 64, 89, 25}, {352, 64}},   // Explosions
    {"LMDDrawEdge3", {216, 96}, "LMDLabel7", {224, 104, 89, 25}, {352, 104}},  // Smoke
    {"LMDDrawEdge4", {216, 136}, "LMDLabel8", {224, 144, 89, 25}, {352, 144}},  // Fire
}};

QString joinedLines(const auto& lines)
{
    QStringList list;
    for (const char* line : lines)
        list << QString::fromUtf8(line);
    return list.join(QChar('\n'));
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

    QWidget* client = clientArea();
    Bevel1 = new cvt::ui::BevelLine(true, client);
    Bevel1->setObjectName("Bevel1");
    Bevel1->setGeometry(0, 0, 433, 9);

    SL1 = new cvt::ui::SimpleLabel(client);
    SL1->setObjectName("SL1");
    SL1->setGeometry(8, 256, 75, 15);
    SL1->setCaption(QString::fromUtf8(cvt::text::DirectoryInUse));

    // The application settings this window brings: hints in their own style
    // on every window, the next one at once, and the application's icon.
    cvt::ui::HintStyle::install();
    QApplication::setWindowIcon(cvt::ui::windowIcon());

    createControls(client);
    FormCreate();
}

void TForm2::createControls(QWidget* client)
{
    using namespace cvt::ui;

    // Frames first: they lie under their rows' labels and fields.
    for (size_t i = 0; i < cvt::CategoryCount; ++i) {
        auto* frame = new EdgeFrame(client);
        frame->setObjectName(RowPlaces[i].frame);
        frame->setGeometry(QRect(RowPlaces[i].framePos, FrameSize));
        frame->setToolTip(QString::fromUtf8(cvt::text::CategoryHints[i]));
    }
    for (size_t i = 0; i < cvt::CategoryCount; ++i) {
        auto* label = new Label3D(QString::fromUtf8(cvt::Categories[i].label), client);
        label->setObjectName(RowPlaces[i].label);
        label->setGeometry(RowPlaces[i].labelRect);
    }
    for (size_t i = 0; i < cvt::CategoryCount; ++i) {
        auto* field = new RangeField(client);
        field->setObjectName(cvt::Categories[i].fieldName);
        field->setGeometry(QRect(RowPlaces[i].fieldPos, FieldSize));
        field->setToolTip(QString::fromUtf8(cvt::text::RangeFieldHint));
        rangeFields[i] = field;
    }

    goptions = new CheckGroup(QString::fromUtf8(cvt::text::OptionsCaption),
                              {QString::fromUtf8(cvt::text::ReduceFlashesItem)}, client);
    goptions->setObjectName("goptions");
    goptions->setGeometry(8, 176, 209, 73);
    goptions->setToolTip(QString::fromUtf8(cvt::text::OptionsHint));
    connect(goptions, &CheckGroup::clicked, this, &TForm2::goptionsClick);

    LMDGroupBox1 = new BevelGroupBox(QString::fromUtf8(cvt::text::InstructionsCaption), client);
    LMDGroupBox1->setObjectName("LMDGroupBox1");
    LMDGroupBox1->setGeometry(224, 176, 201, 73);

    Memo1 = new QPlainTextEdit(LMDGroupBox1);
    Memo1->setObjectName("Memo1");
    Memo1->setGeometry(8, 18, 185, 47);
    Memo1->setReadOnly(true);
    Memo1->setTabChangesFocus(true);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setPlainText(joinedLines(cvt::text::InstructionLines));
    // Tabbing into the group box lands in its text.
    LMDGroupBox1->setFocusProxy(Memo1);

    // Down the left column, then down the right one: the category table's order.
    QWidget* previous = rangeFields.front();
    for (size_t i = 1; i < cvt::CategoryCount; ++i) {
        setTabOrder(previous, rangeFields[i]);
        previous = rangeFields[i];
    }
    setTabOrder(previous, goptions);
    setTabOrder(goptions, LMDGroupBox1);
    rangeFields.front()->setFocus();
}

// Loading cannot fail: a missing file or key reads as 0, which the fields
// raise to their minimum. The option value is kept as read, and setting it
// is not a click, so nothing is written at start.
void TForm2::FormCreate()
{
    runHandler([&] {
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
    runHandler([&] { cvt::ui::requestTermination(); });
}

void TForm2::Exit1Click()
{
    runHandler([&] { cvt::ui::requestTermination(); });
}

// The fields are read as typed: a number out of range that is still being
// edited is saved as it stands.
void TForm2::Save1Click()
{
    runHandler([&] {
        cvt::RangeValues values{};
        for (size_t i = 0; i < cvt::CategoryCount; ++i)
            values[i] = rangeFields[i]->value();
        cvt::saveRanges(cvt::DataFilePath, values, goptions->value(), cvtkini_);
    });
}

void TForm2::About1Click()
{
    runHandler([&] {
        cvt::ui::AboutBox box(this);
        box.setEffectDelay(DialogEffectDelayMs);
        cvt::ui::dialogs().execModal(box);
    });
}

void TForm2::goptionsClick()
{
    runHandler(
        [&] { cvt::applyFlashOption(cvt::DataFilePath, goptions->value(), cvtkini_); });
}
