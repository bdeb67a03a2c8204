#pragma once
// How every window looks and what it holds: captions, client sizes, frames,
// fonts, colours, and each control's name, kind, place, text, hint and tab
// order. Both front-ends build their windows from these tables, so the Qt
// and the Windows program cannot drift apart. No toolkit in here; the texts
// themselves live in common/windowtexts.h and objdata/categories.h.

#include "common/windowtexts.h"
#include "objdata/categories.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string_view>

namespace cvt::layout {

struct Point {
    int x = 0, y = 0;
};
struct Size {
    int width = 0, height = 0;
};
// Design pixels at 96 dots per inch, relative to the parent's client area.
struct Rect {
    int x = 0, y = 0, width = 0, height = 0;
};

struct Rgb {
    uint8_t r = 0, g = 0, b = 0;
};

// A colour is either the user's system colour for a role or a fixed one.
enum class SystemColour { None, ButtonFace, WindowText, InfoText };
struct Colour {
    SystemColour system = SystemColour::None;
    Rgb rgb{};
};
inline constexpr Colour systemColour(SystemColour role) { return {role, {}}; }
inline constexpr Colour fixedColour(Rgb rgb) { return {SystemColour::None, rgb}; }

inline constexpr Rgb Maroon{128, 0, 0};
inline constexpr Rgb Aqua{0, 255, 255};

struct Font {
    const char* face = nullptr;
    int pixelHeight = 0;  // character height in design pixels; 0: use pointSize
    int pointSize = 0;
    bool bold = false;
    bool italic = false;
};

// Every control without a font of its own.
inline constexpr Font ControlFont{"MS Sans Serif", 11, 0, false, false};
// The caption band's text.
inline constexpr Font CaptionFont{"Arial", 13, 0, true, true};
// The category labels and the two group captions, drawn as raised 3D text.
inline constexpr Font Label3DFont{"Arial", 16, 0, true, false};
// Space between a raised label's left border and its text: "Explosions" at
// Label3DFont fills its label but for three pixels.
inline constexpr int Label3DTextIndent = 3;
// The program's name in the About box.
inline constexpr Font AboutNameFont{"MS Sans Serif", 0, 18, true, false};

// ---- Windows --------------------------------------------------------------

enum class Frame {
    Dialog,  // dialog frame, not resizable
    Single,  // single line, not resizable
};

enum class Placement { ScreenCentre };

// The caption band: a gradient of CaptionGradientSteps colours with the
// window's own caption written on it as raised text.
inline constexpr int CaptionGradientSteps = 128;
// Left to right from a deep to a pale tone, so both dark and maroon text
// with its white highlight stay readable along the whole band.
struct CaptionGradient {
    Rgb from, to;
};
inline constexpr CaptionGradient ActiveCaption{{40, 84, 160}, {196, 216, 244}};
inline constexpr CaptionGradient InactiveCaption{{96, 96, 96}, {224, 224, 224}};
// The raised text's highlight (up and left) and shadow (down and right).
inline constexpr Rgb CaptionHighlight{255, 255, 255};
inline constexpr Rgb CaptionShadow{64, 64, 64};
// The colour of gradient step i, as every front-end paints it.
constexpr Rgb captionGradientColour(int step, bool active)
{
    const CaptionGradient& g = active ? ActiveCaption : InactiveCaption;
    auto mix = [&](int a, int b) {
        return uint8_t(a + (b - a) * step / (CaptionGradientSteps - 1));
    };
    return {mix(g.from.r, g.to.r), mix(g.from.g, g.to.g), mix(g.from.b, g.to.b)};
}
struct CaptionStyle {
    Font font = CaptionFont;
    Colour textColour = systemColour(SystemColour::WindowText);
    bool centred = false;
    bool closeBox = true;    // a close box at the right end
    bool systemMenu = true;  // the system menu, with its one command "Close"
};

enum class Kind {
    Picture,      // fills its rectangle with the splash picture, stretched
    PushButton,
    Memo,         // multi-line text box; `lines` holds its rows
    MenuItem,     // a top-level item of the menu bar that runs its command at once
    BevelLine,    // a raised two-pixel line
    SimpleLabel,  // plain text that grows to fit its caption
    EdgeFrame,    // a raised edge around a category row
    Label3D,      // fixed caption in raised 3D text inside a lowered bevel
    RangeField,   // number field with up and down buttons, RangeRules
    CheckGroup,   // captioned group of check boxes sharing one integer value
    GroupBox,     // captioned group with an inset bevel
};

// Behaviour a control asks of its front-end beyond its kind.
enum Flag : unsigned {
    NoFlags = 0,
    ReadOnly = 1u << 0,
    VerticalScrollBar = 1u << 1,
    WordWrap = 1u << 2,
    DefaultButton = 1u << 3,  // Enter anywhere in the window presses it
    GrowsToFit = 1u << 4,     // widens to the text it is given
};

struct Control {
    const char* name = nullptr;  // the design name, also the object name tests look for
    Kind kind = Kind::Picture;
    Rect rect;
    const char* text = nullptr;          // caption or label
    std::span<const char* const> lines{};  // a memo's rows, a check group's items
    const char* hint = nullptr;          // tool-tip hint, nullptr for none
    int tab = -1;                        // place in the tab order, -1 not a stop
    const char* parent = nullptr;        // nullptr: the window's client area
    // The control whose text names this one for a screen reader (a range
    // field is named by its category's painted label).
    const char* labelledBy = nullptr;
    int category = -1;                   // index into Categories, -1 none
    const Font* font = &ControlFont;
    unsigned flags = NoFlags;
};

struct Window {
    const char* name;  // Form3, Form1, Form2
    const char* caption;
    Size client;
    Frame frame;
    Placement placement;
    CaptionStyle captionStyle;
    Colour background;
    std::span<const Control> controls;  // in creation order: later ones lie on top
};

// ---- Controls' rules ------------------------------------------------------

struct RangeRules {
    int32_t minimum = RangeMinimum;
    int32_t maximum = RangeMaximum;
    int32_t lineStep = 100;     // spin buttons, arrow keys, mouse wheel
    int32_t pageStep = 1000;    // Page Up, Page Down
    int repeatIntervalMs = 250; // while a spin button is held
    int32_t initial = RangeStart;
};
inline constexpr RangeRules Range{};

// Hints on every window: rounded windows on aqua in the control font and
// the info-text colour; moving on to the next control shows its hint at once.
struct HintStyle {
    Colour background = fixedColour(Aqua);
    Colour text = systemColour(SystemColour::InfoText);
    Font font = ControlFont;
    int cornerRadius = 6;
    int shortPauseMs = 0;
};
inline constexpr HintStyle Hints{};

inline constexpr int SplashTimerMs = 2000;
// The splash picture as stored with the program, before it is stretched.
inline constexpr Size SplashPictureSize{1024, 768};

// Each step of a dialog's opening effect.
inline constexpr int DialogEffectDelayMs = 75;

// ---- The splash window (Form3) ---------------------------------------------

inline constexpr Size SplashClient{592, 423};

inline constexpr std::array<Control, 1> SplashControls{{
    {"Image1", Kind::Picture, {0, 0, SplashClient.width, SplashClient.height}},
}};

inline constexpr Window Form3{
    "Form3", text::SplashCaption, SplashClient, Frame::Dialog, Placement::ScreenCentre,
    CaptionStyle{CaptionFont, systemColour(SystemColour::WindowText), /*centred=*/true,
                 /*closeBox=*/false, /*systemMenu=*/false},
    systemColour(SystemColour::ButtonFace), SplashControls};

// ---- The welcome window (Form1) --------------------------------------------

inline constexpr std::array<Control, 2> WelcomeControls{{
    // First in the tab order, so it has the focus when the window is shown.
    {.name = "Button5", .kind = Kind::PushButton, .rect = {120, 208, 161, 25},
     .text = text::ContinueButton, .tab = 0, .flags = DefaultButton},
    // Editable, but what the user types is neither used nor kept.
    {.name = "Memo1", .kind = Kind::Memo, .rect = {8, 0, 393, 201},
     .lines = text::WelcomeLines, .tab = 1, .flags = WordWrap},
}};

inline constexpr Window Form1{
    "Form1", text::WelcomeCaption, {409, 241}, Frame::Single, Placement::ScreenCentre,
    CaptionStyle{}, systemColour(SystemColour::ButtonFace), WelcomeControls};

// ---- The main window (Form2) ------------------------------------------------

// Where each category's row sits, in the order of the category table: the
// raised frame, the label inside it and the range field beside the label.
struct CategoryRow {
    const char* frame;
    Point framePos;
    const char* label;
    Rect labelRect;
    Point fieldPos;
};
inline constexpr Size EdgeFrameSize{209, 41};
inline constexpr Size RangeFieldSize{65, 25};

inline constexpr std::array<CategoryRow, CategoryCount> CategoryRows{{
    {"LMDDrawEdge5", {8, 16}, "LMDLabel1", {16, 24, 89, 25}, {144, 24}},      // Aircraft
    {"LMDDrawEdge6", {8, 56}, "LMDLabel2", {16, 64, 89, 25}, {144, 64}},      // Vehicals
    // Air Defenses: its caption needs more than the 89 pixels of its
    // neighbours at this font; the label reaches towards its field instead.
    {"LMDDrawEdge7", {8, 96}, "LMDLabel3", {16, 104, 109, 25}, {144, 104}},   // Air Defenses
    {"LMDDrawEdge8", {8, 136}, "LMDLabel4", {16, 144, 129, 25}, {144, 144}},  // Ground Forces
    {"LMDDrawEdge1", {216, 16}, "LMDLabel5", {224, 24, 89, 25}, {352, 24}},   // Buildings
    {"LMDDrawEdge2", {216, 56}, "LMDLabel6", {224, 64, 89, 25}, {352, 64}},   // Explosions
    {"LMDDrawEdge3", {216, 96}, "LMDLabel7", {224, 104, 89, 25}, {352, 104}}, // Smoke
    {"LMDDrawEdge4", {216, 136}, "LMDLabel8", {224, 144, 89, 25}, {352, 144}}, // Fire
}};

inline constexpr const char* ReduceFlashesItems[] = {text::ReduceFlashesItem};

// The menu's items, then the frame pieces, then the rows (frames
// first, so they lie under their labels and fields), then the option and the
// instructions. The range fields' tab places follow the category table:
// down the left column, then down the right one.
inline constexpr std::size_t MainControlCount = 5 + 2 + 3 * CategoryCount + 3;

namespace detail {
constexpr std::array<Control, MainControlCount> makeMainControls()
{
    std::array<Control, MainControlCount> c{};
    std::size_t n = 0;
    c[n++] = {.name = "Exit1", .kind = Kind::MenuItem, .rect = {}, .text = text::MenuExit,
              .hint = text::MenuExitHint};
    c[n++] = {.name = "Save1", .kind = Kind::MenuItem, .rect = {}, .text = text::MenuSave,
              .hint = text::MenuSaveHint};
    c[n++] = {.name = "About1", .kind = Kind::MenuItem, .rect = {}, .text = text::MenuAbout,
              .hint = text::MenuAboutHint};
    // After the three the window always had: another data file, and the
    // game's own values back.
    c[n++] = {.name = "Open1", .kind = Kind::MenuItem, .rect = {}, .text = text::MenuOpen,
              .hint = text::MenuOpenHint};
    c[n++] = {.name = "Restore1", .kind = Kind::MenuItem, .rect = {}, .text = text::MenuRestore,
              .hint = text::MenuRestoreHint};
    // Separates the menu bar from the client area.
    c[n++] = {.name = "Bevel1", .kind = Kind::BevelLine, .rect = {0, 0, 433, 9}};
    // Shows the data file once it is known.
    c[n++] = {.name = "SL1", .kind = Kind::SimpleLabel, .rect = {8, 256, 75, 15},
              .text = text::DirectoryInUse, .flags = GrowsToFit};
    for (std::size_t i = 0; i < CategoryCount; ++i) {
        const CategoryRow& row = CategoryRows[i];
        c[n++] = {.name = row.frame, .kind = Kind::EdgeFrame,
                  .rect = {row.framePos.x, row.framePos.y, EdgeFrameSize.width,
                           EdgeFrameSize.height},
                  .hint = text::CategoryHints[i], .category = int(i)};
    }
    for (std::size_t i = 0; i < CategoryCount; ++i) {
        const CategoryRow& row = CategoryRows[i];
        c[n++] = {.name = row.label, .kind = Kind::Label3D, .rect = row.labelRect,
                  .text = Categories[i].label, .category = int(i), .font = &Label3DFont};
    }
    for (std::size_t i = 0; i < CategoryCount; ++i) {
        const CategoryRow& row = CategoryRows[i];
        c[n++] = {.name = Categories[i].fieldName, .kind = Kind::RangeField,
                  .rect = {row.fieldPos.x, row.fieldPos.y, RangeFieldSize.width,
                           RangeFieldSize.height},
                  .hint = text::RangeFieldHint, .tab = int(i), .labelledBy = row.label,
                  .category = int(i)};
    }
    c[n++] = {.name = "goptions", .kind = Kind::CheckGroup, .rect = {8, 176, 209, 73},
              .text = text::OptionsCaption, .lines = ReduceFlashesItems,
              .hint = text::OptionsHint, .tab = int(CategoryCount), .font = &Label3DFont};
    // The group passes the focus on to its text.
    c[n++] = {.name = "LMDGroupBox1", .kind = Kind::GroupBox, .rect = {224, 176, 201, 73},
              .text = text::InstructionsCaption, .tab = int(CategoryCount) + 1,
              .font = &Label3DFont};
    c[n++] = {.name = "Memo1", .kind = Kind::Memo, .rect = {8, 18, 185, 47},
              .lines = text::InstructionLines, .parent = "LMDGroupBox1",
              .labelledBy = "LMDGroupBox1", .flags = ReadOnly | VerticalScrollBar | WordWrap};
    return c;
}
}  // namespace detail

inline constexpr std::array<Control, MainControlCount> MainControls = detail::makeMainControls();

inline constexpr Window Form2{
    "Form2", text::MainCaption, {434, 281}, Frame::Single, Placement::ScreenCentre,
    CaptionStyle{CaptionFont, fixedColour(Maroon)}, systemColour(SystemColour::ButtonFace),
    MainControls};

// ---- The About box ------------------------------------------------------------

struct AboutBoxStyle {
    const char* name = "LMDAboutDlg1";
    const char* caption = text::AboutCaption;
    int effectSteps = 6;  // the exploding opening, revealed from the centre out
    int frameWidth = 3;
};
inline constexpr AboutBoxStyle AboutBox{};

// ---- Look-ups ----------------------------------------------------------------

inline constexpr std::array<const Window*, 3> AllWindows{&Form3, &Form1, &Form2};

// The control of that design name on the window, or nullptr.
constexpr const Control* find(const Window& window, std::string_view name)
{
    for (const Control& c : window.controls)
        if (name == c.name)
            return &c;
    return nullptr;
}

// Like find(), for names the program itself uses: a missing one is a fault
// of the tables, caught at compile time where the call is constant.
constexpr const Control& control(const Window& window, std::string_view name)
{
    const Control* c = find(window, name);
    if (!c)
        throw std::logic_error("no control of that name");
    return *c;
}

// The range field of category i.
constexpr const Control& rangeField(std::size_t category)
{
    return control(Form2, Categories[category].fieldName);
}

}  // namespace cvt::layout
