#pragma once
// The windows' own words: captions, menus, hints, the welcome and
// instruction texts, the open dialog and the About box. UTF-8, no toolkit,
// so both front-ends share them.

#include <string>

namespace cvt::text {

// The title of the application, and so of its message boxes.
inline constexpr const char* ApplicationTitle = "Corvane Graphics Tweak Utility";

inline constexpr const char* SplashCaption = "Corvane 3d Graphics Tweak Utility";
inline constexpr const char* WelcomeCaption = "Corvane 3d Graphics Tweak Utility - 4JUN01";
inline constexpr const char* MainCaption = "Corvane 3D Graphics Tweak Utility";
inline constexpr const char* SystemMenuClose = "Close";

inline constexpr const char* MenuExit = "Exit";
inline constexpr const char* MenuExitHint = "Exits the program.";
inline constexpr const char* MenuSave = "Save";
inline constexpr const char* MenuSaveHint = "Save Changes";
inline constexpr const char* MenuAbout = "About";
inline constexpr const char* MenuAboutHint = "Shameless Self-Promotion!";
inline constexpr const char* MenuOpen = "Open";
inline constexpr const char* MenuOpenHint = "Edit another data file.";
inline constexpr const char* MenuRestore = "Restore";
inline constexpr const char* MenuRestoreHint = "Put back the game's own values.";

inline constexpr const char* DirectoryInUse = "Directory in use";
inline constexpr const char* ContinueButton = "Continue";

// The welcome text, one entry per row; row 8 ends with a space.
inline constexpr const char* WelcomeLines[] = {
    "Welcome to the Corvane 3D Graphics Tweak Program!",
    "",
    "With this program you can set the Maximum Object Detail ranges of the game",
    "in order to view the Emberfell graphics from a greater range thus adding",
    "to the atmosphere of the game.",
    "",
    "WARNING: These settings can have a DRAMATIC impact on the frame rate",
    "of the game. Depending on your computers processor, 3d accelerator and ",
    "associated settings and drivers, you will need to find an acceptable balance",
    "between frame rates and detail ranges.",
    "",
    "",
    "",
    "",
};

inline constexpr const char* OpenDataFileTitle = "Please locate and open the CV3D OBJDAT.Dat File";
inline constexpr const char* OpenDataFileFilterName = "Object Data";
inline constexpr const char* OpenDataFileMask = "*dat.dat";
inline constexpr const char* OpenDataFileDefaultExt = "dat";

// ---- Main window controls and the About box -------------------------------

// Range fields and the hints of the category rows, in the order of the
// category table (Aircraft ... Fire).
inline constexpr const char* RangeFieldHint = "Click to change by 100ft.";
inline constexpr const char* CategoryHints[] = {
    "Changes the range at which the maximum detail for all Aircraft displays.",
    "Changes the range at which the maximum detail for all Vehicals displays.",
    "Changes the range at which the maximum detail for all Air Defense units displays.",
    "Changes the range at which the maximum detail for all Ground Units displays.",
    "Changes the range at which the maximum detail for all Buildings displays.",
    "Changes the range at which the maximum detail for all Explosion effects displays.",
    "Changes the range at which the maximum detail for all Smoke effects displays.",
    "Changes the range at which the maximum detail for all Fire effects displays.",
};

inline constexpr const char* OptionsCaption = "Options";
inline constexpr const char* ReduceFlashesItem = "Reduce bullet impact flashes";
inline constexpr const char* OptionsHint =
    "These are the overly large bullet strikes\nseen on aircraft and objects.";

inline constexpr const char* InstructionsCaption = "Instructions";
// Rows 1, 3, 5 and 6 end with a space on purpose: the box wraps them.
inline constexpr const char* InstructionLines[] = {
    "1. Hit the Save menu button to ",
    "save all of your changes.",
    "2. Click the up/down arrows to ",
    "change the distances by 100ft.",
    "3. Use the Page Up/Page Down ",
    "keys to change the distances by ",
    "1000ft.",
};

inline constexpr const char* AboutCaption = "About the Corvtune Utility";
inline constexpr const char* AboutProductName = "Corvane 3D Graphics Tweak Utility";
inline constexpr const char* AboutVersion = "Version: 04ZUZ01";
// The line the About box shows: AboutVersion and this release's number,
// "Version: 04ZUZ01 (release 1.0.0)".
inline std::string aboutVersionLine(const char* release)
{
    return std::string(AboutVersion) + " (release " + release + ")";
}
inline constexpr const char* AboutDescription =
    "A fine little utility for improving the viewing\ndistance of Emberfell ground objects.";
inline constexpr const char* AboutMakers = "The Corvtune developers";
// The program has no web page of its own: the hint leads to the README
// that comes with every copy.
inline constexpr const char* AboutWebHint =
    "For news and more tweaks, read the README that came with the program.";
inline constexpr const char* AboutOk = "OK";


}  // namespace cvt::text
