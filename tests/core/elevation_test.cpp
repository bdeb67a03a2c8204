// The command lines that repeat the main window's commands in a run as
// administrator: run through the command line, each leaves the data file,
// its backup and the settings file exactly as the window's command does.

#include "cli/commandline.h"
#include "cli/elevatedrun.h"
#include "objdata/backup.h"
#include "objdata/commands.h"
#include "settings/cvtkini.h"
#include "support/testfiles.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using cvt::test::readBytes;
using cvt::test::Record;
using cvt::test::TempDir;

class QuietConsole : public cvt::cli::Console {
public:
    void out(std::string_view text) override { said += text; }
    void err(std::string_view text) override { said += text; }
    bool inputIsTerminal() override { return false; }
    std::optional<std::string> readLine() override { return std::nullopt; }
    std::string said;
};

// A game folder as the window finds it: a data file changed once before
// (so a backup exists) and a settings file remembering some values.
struct Game {
    TempDir dir;
    std::string data = dir.file("objdat.dat");
    cvt::IniStore ini{dir.file("cvtk.INI")};

    Game()
    {
        cvt::test::writeBytes(data, cvt::test::makeDataFile({
                                        {3, 1, {2500}},
                                        {6, 0, {4000}},
                                        {12, 8, {5, 10, 15, 20, 25}},
                                        {18, 2, {7000}},
                                        {12, 8, {299, 678, 1780, 5547, 21167}},
                                    }));
        cvt::saveRanges(data, {3000, 3100, 3200, 3300, 3400, 3500, 3600, 3700}, 2, ini);
        ini.writeInteger(cvt::keys::Section, "acmax", 12000);
        // As written by hand: the window starts from this value too.
        ini.writeInteger(cvt::keys::Section, cvt::keys::Flash, 2);
    }
    // The records name the data file by its identity's number, which
    // differs between the two folders.
    std::string settings() const
    {
        std::string text = readBytes(ini.fileName());
        const std::string number = cvt::identityNumber(cvt::platform::fileIdentity(data));
        for (size_t at; (at = text.find(number)) != std::string::npos;)
            text.replace(at, number.size(), "N");
        // So does the line that names the file by its number on the volume.
        const size_t line = text.find("\r\nfile.");
        if (line != std::string::npos)
            text.erase(line, text.find("\r\n", line + 2) - line);
        return text;
    }
};

TEST(ElevatedCommandLines, DoWhatTheWindowsCommandsDo)
{
    const cvt::RangeValues typed{1000, 2000, 40000, 4000, 5000, 6000, 7000, 8000};
    struct Case {
        const char* what;
        std::function<void(const Game&)> window;
        std::function<std::vector<std::string>(const Game&)> commandLine;
    } cases[] = {
        {"Save, option ticked",
         [&](const Game& g) { cvt::saveRanges(g.data, typed, 1, g.ini); },
         [&](const Game& g) { return cvt::cli::saveArguments(g.data, typed, 1); }},
        {"Save, option clear",
         [&](const Game& g) { cvt::saveRanges(g.data, typed, 0, g.ini); },
         [&](const Game& g) { return cvt::cli::saveArguments(g.data, typed, 0); }},
        // A value only the settings can give (the window starts from it).
        {"Save, option as remembered",
         [&](const Game& g) { cvt::saveRanges(g.data, typed, 2, g.ini); },
         [&](const Game& g) { return cvt::cli::saveArguments(g.data, typed, 2); }},
        {"option ticked", [](const Game& g) { cvt::applyFlashOption(g.data, 1, g.ini); },
         [](const Game& g) { return cvt::cli::flashArguments(g.data, 1); }},
        {"option cleared", [](const Game& g) { cvt::applyFlashOption(g.data, 0, g.ini); },
         [](const Game& g) { return cvt::cli::flashArguments(g.data, 0); }},
        {"Restore", [](const Game& g) { cvt::restoreDataFile(g.data, g.ini); },
         [](const Game& g) { return cvt::cli::restoreArguments(g.data); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Game window, commandLine;
        ASSERT_EQ(readBytes(window.data), readBytes(commandLine.data));
        c.window(window);
        QuietConsole console;
        const cvt::cli::Outcome outcome =
            cvt::cli::run(c.commandLine(commandLine), console, commandLine.ini);
        EXPECT_EQ(outcome.status, cvt::cli::Success) << console.said;
        EXPECT_EQ(console.said, "");
        EXPECT_EQ(readBytes(commandLine.data), readBytes(window.data));
        EXPECT_EQ(commandLine.settings(), window.settings());
    }
}

}  // namespace
