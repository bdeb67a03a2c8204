// What the windows do, without a window: each flow runs against a scripted
// window that answers its questions in turn and records everything it was
// asked and shown, in order, while the commands work on real files.

#include "cli/elevatedrun.h"
#include "common/datafilepath.h"
#include "common/errortexts.h"
#include "common/windowtexts.h"
#include "objdata/commands.h"
#include "settings/cvtkini.h"
#include "support/testfiles.h"
#include "ui/flows/flows.h"

#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <string>
#include <vector>

#ifdef _WIN32
#include "support/winfiles.h"
#else
#include "support/processes.h"

#include <fcntl.h>
#include <sys/stat.h>
#endif

namespace {

using cvt::flows::ElevatedRun;
using cvt::test::TempDir;
using Said = std::vector<std::string>;

// Answers from a script; anything the script did not foresee fails the
// test rather than being answered by default.
class ScriptedWindow : public cvt::flows::Window {
public:
    bool ask(const std::string& question) override
    {
        said.push_back("ask: " + question);
        if (answers.empty()) {
            ADD_FAILURE() << "unforeseen question: " << question;
            return false;
        }
        const bool answer = answers.front();
        answers.pop_front();
        return answer;
    }
    void showError(const std::string& message) override { said.push_back("error: " + message); }
    void showNote(const std::string& note) override { said.push_back("note: " + note); }
    std::optional<std::string> pickFile(const cvt::flows::FileRequest& request) override
    {
        said.push_back("pick: " + request.title);
        lastRequest = request;
        if (picks.empty()) {
            ADD_FAILURE() << "unforeseen pick";
            return std::nullopt;
        }
        auto picked = picks.front();
        picks.pop_front();
        return picked;
    }
    void showValues(const cvt::flows::DataFileView& view) override
    {
        said.push_back("show: " + view.path);
        shown = view;
    }
    ElevatedRun runAsAdministrator(const std::vector<std::string>& arguments) override
    {
        said.push_back("as administrator");
        elevatedArguments = arguments;
        if (runs.empty()) {
            ADD_FAILURE() << "unforeseen run as administrator";
            return {};
        }
        const ElevatedRun run = runs.front();
        runs.pop_front();
        return run;
    }

    Said said;
    std::deque<bool> answers;
    std::deque<std::optional<std::string>> picks;  // nullopt: cancelled
    std::deque<ElevatedRun> runs;
    std::optional<cvt::flows::DataFileView> shown;
    cvt::flows::FileRequest lastRequest;
    std::vector<std::string> elevatedArguments;
};

// As a game ships it: the aircraft disagree, 4500 held by most; the impact
// flashes hold the reduced preset.
const std::vector<cvt::test::Record> StockRecords = {
    {3, 0, {4500}}, {3, 1, {2500}}, {3, 2, {4500}}, {6, 0, {3000}}, {12, 8, {5, 8, 11, 15, 20}},
};

const cvt::RangeValues Ranges = {12000, 1000, 1000, 1000, 1000, 1000, 1000, 1000};

// A game's data file and a settings file of its own; DataFilePath names the
// data file while it lives.
struct Game {
    explicit Game(const std::string& name = "objdat.dat")
        : data(dir.file(name)), stock(cvt::test::makeDataFile(StockRecords)),
          ini(settingsDir.file("cvtk.INI"))
    {
        cvt::test::writeBytes(data, stock);
        cvt::DataFilePath = data;
    }
    ~Game()
    {
        setReadOnly(false);
        cvt::DataFilePath.clear();
        cvt::flows::setElevationFactsForTests(nullptr);
    }
    std::string bytes() const { return cvt::test::readBytes(data); }
    std::string remembered(const char* key) const
    {
        return ini.readString(cvt::keys::Section, key, "none");
    }
    // Refused to every user, as a game under Program Files is to a normal
    // run on Windows.
    void setReadOnly(bool readOnly) const
    {
#ifdef _WIN32
        cvt::test::setFileAttributes(data, readOnly ? cvt::test::ReadOnlyAttribute : 0x80);
#else
        ::chmod(data.c_str(), readOnly ? 0444 : 0644);
#endif
    }
    // A byte of the game's own that no command writes, as an update changes.
    void update() const
    {
        std::string patched = bytes();
        patched[100 + 8] = 0x5a;
        cvt::test::writeBytes(data, patched);
    }

    TempDir dir, settingsDir;
    std::string data;
    std::string stock;
    cvt::IniStore ini;
    ScriptedWindow window;
    cvt::flows::Flows flows{window, ini};
};

void offerElevation(bool limitedAdministrator, bool administratorMayWrite)
{
    cvt::flows::setElevationFactsForTests([=](const std::string&) {
        return cvt::platform::ElevationFacts{limitedAdministrator, administratorMayWrite};
    });
}

std::string ask(const std::string& question)
{
    return "ask: " + question;
}
std::string error(const std::string& message)
{
    return "error: " + message;
}

struct Change {
    const char* what;
    void (*run)(cvt::flows::Flows&);
};
const Change Changes[] = {
    {"Save", [](cvt::flows::Flows& f) { f.save(Ranges, 0); }},
    {"the option", [](cvt::flows::Flows& f) { f.optionClicked(0); }},
};

// A name so long that no copy can be named after it, anywhere: nothing
// changes before the player says so, and No keeps it that way.
TEST(Flows, ChangesAskBeforeGoingOnWithoutACopy)
{
    const std::string question = "No copy of the game's own values could be kept: writing the "
                                 "copy failed. Change the data file anyway?";
    for (const Change& c : Changes) {
        SCOPED_TRACE(c.what);
        Game game(std::string(240, 'x') + "dat.dat");
        game.window.answers = {false};
        c.run(game.flows);
        EXPECT_EQ(game.window.said, Said{ask(question)});
        EXPECT_EQ(game.bytes(), game.stock);
        EXPECT_EQ(game.remembered(cvt::keys::Flash), "none");

        game.window.said.clear();
        game.window.answers = {true};
        c.run(game.flows);
        EXPECT_EQ(game.window.said, Said{ask(question)});
        EXPECT_NE(game.bytes(), game.stock);
        EXPECT_EQ(game.remembered(cvt::keys::Flash), "0");
    }
}

TEST(Flows, RestoreAsksWhatTheCopyIsThenShowsTheFilesValues)
{
    Game game;
    game.window.answers = {true};
    game.flows.restore();
    EXPECT_EQ(game.window.said, Said{error(cvt::text::noBackupYet(game.data))})
        << "nothing to restore is said without a question";

    game.window.said.clear();
    game.flows.save(Ranges, 1);
    ASSERT_EQ(game.window.said, Said{});
    game.window.answers = {false};
    game.flows.restore();
    EXPECT_EQ(game.window.said, Said{ask(cvt::text::RestoreQuestion)});
    EXPECT_NE(game.bytes(), game.stock);

    game.window.said.clear();
    game.window.answers = {true};
    game.flows.restore();
    EXPECT_EQ(game.window.said, (Said{ask(cvt::text::RestoreQuestion), "show: " + game.data}));
    EXPECT_EQ(game.bytes(), game.stock);
    EXPECT_EQ(game.remembered("acmax"), "none");
    ASSERT_TRUE(game.window.shown);
    EXPECT_EQ(game.window.shown->ranges[0], 4500);
    EXPECT_EQ(game.window.shown->option, 1);
}

// The game was updated since the copy was kept: putting the copy back
// would undo the update, so Restore refuses and offers to keep the file as
// it is now instead; after Yes, Restore puts that back and says what it is.
TEST(Flows, RefusedRestoreOffersToKeepTheFileAsItIsNow)
{
    for (const bool keep : {false, true}) {
        SCOPED_TRACE(keep ? "kept" : "not kept");
        Game game;
        game.flows.save(Ranges, 0);
        const auto kept = cvt::findCopy(game.data, game.ini);
        ASSERT_TRUE(kept);
        const std::string copy = kept->path;
        game.update();
        const std::string updated = game.bytes();

        game.window.answers = {true, keep};
        game.flows.restore();
        EXPECT_EQ(game.window.said,
                  (Said{ask(cvt::text::RestoreQuestion),
                        error(cvt::text::backupDoesNotFit(copy, game.data)),
                        ask(cvt::text::KeepNewCopyQuestion)}));
        EXPECT_EQ(game.bytes(), updated);
        EXPECT_EQ(cvt::test::readBytes(copy), keep ? updated : game.stock);
        if (!keep)
            continue;

        const auto keptNow = cvt::findCopy(game.data, game.ini);
        ASSERT_TRUE(keptNow);
        game.window.said.clear();
        game.window.answers = {true};
        game.flows.restore();
        EXPECT_EQ(game.window.said, (Said{ask(cvt::text::restoreAsFoundQuestion(keptNow->foundOn)),
                                          "show: " + game.data}));
        EXPECT_EQ(game.bytes(), updated);
    }
}

// The game updated its file since the copy was kept: the next change keeps
// the file as it is before that change as the new copy, and says so.
TEST(Flows, AChangeAfterTheGameUpdatedItsFileSaysTheCopyWasRenewed)
{
    for (const Change& c : Changes) {
        SCOPED_TRACE(c.what);
        Game game;
        game.flows.save(Ranges, 1);
        ASSERT_EQ(game.window.said, Said{});
        game.update();
        const std::string updated = game.bytes();
        c.run(game.flows);
        EXPECT_EQ(game.window.said, Said{"note: " + std::string(cvt::text::CopyRenewedNote)});
        EXPECT_EQ(cvt::test::readBytes(cvt::findCopy(game.data, game.ini)->path), updated);
        EXPECT_NE(game.bytes(), updated);

        game.window.said.clear();
        c.run(game.flows);
        EXPECT_EQ(game.window.said, Said{}) << "once only";
    }
}

// Refused for want of rights where an administrator could do it: the
// refusal, then the offer; what the run as administrator ends with is told.
TEST(Flows, RefusedChangesAreOfferedAsAdministratorOnlyWhereThatHelps)
{
    const std::string denied = error("File access denied");
    const std::string elevate = ask(cvt::text::ElevationQuestion);
    const struct {
        const char* what;
        bool limitedAdministrator, administratorMayWrite;
        std::deque<bool> answers;
        std::optional<ElevatedRun> run;
        Said said;
    } cases[] = {
        {"a standard user", false, true, {}, {}, {denied}},
        {"the full token may not write either", true, false, {}, {}, {denied}},
        {"the player says No", true, true, {false}, {}, {denied, elevate}},
        {"the system's prompt refused",
         true, true, {true}, ElevatedRun{ElevatedRun::Start::Declined},
         {denied, elevate, "as administrator", error(cvt::text::ElevationCancelled)}},
        {"the run could not start",
         true, true, {true}, ElevatedRun{ElevatedRun::Start::Failed, 2},
         {denied, elevate, "as administrator", error(cvt::text::elevationFailed(2))}},
        {"the run did it", true, true, {true}, ElevatedRun{ElevatedRun::Start::Ran, 0, 0},
         {denied, elevate, "as administrator"}},
        {"the run failed and said why itself",
         true, true, {true}, ElevatedRun{ElevatedRun::Start::Ran, 0, 1},
         {denied, elevate, "as administrator"}},
        {"the run crashed",
         true, true, {true}, ElevatedRun{ElevatedRun::Start::Ran, 0, 0xC0000005},
         {denied, elevate, "as administrator", error(cvt::text::elevatedRunStopped(0xC0000005))}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Game game;
        offerElevation(c.limitedAdministrator, c.administratorMayWrite);
        game.setReadOnly(true);
        game.window.answers = c.answers;
        if (c.run)
            game.window.runs = {*c.run};
        game.flows.save(Ranges, 1);
        EXPECT_EQ(game.window.said, c.said);
        if (c.run) {
            EXPECT_EQ(game.window.elevatedArguments, cvt::cli::saveArguments(game.data, Ranges, 1));
        }
        game.setReadOnly(false);
        EXPECT_EQ(game.bytes(), game.stock);
        EXPECT_EQ(game.remembered("acmax"), "none");
    }

    // The option's run as administrator does the option alone.
    Game game;
    offerElevation(true, true);
    game.setReadOnly(true);
    game.window.answers = {true};
    game.window.runs = {ElevatedRun{ElevatedRun::Start::Ran, 0, 0}};
    game.flows.optionClicked(0);
    EXPECT_EQ(game.window.elevatedArguments, cvt::cli::flashArguments(game.data, 0));
}

// The run as administrator shows its own refusal and cannot say which it
// was: a copy that no longer fits is found by reading, and the new copy is
// offered as in a normal run. Any other refusal offers nothing more.
TEST(Flows, RestoreRefusedAsAdministratorStillOffersTheNewCopy)
{
    for (const bool updated : {true, false}) {
        SCOPED_TRACE(updated ? "the game was updated" : "the copy fits");
        Game game;
        game.flows.save(Ranges, 0);
        if (updated)
            game.update();
        const std::string before = game.bytes();
        offerElevation(true, true);
        game.setReadOnly(true);
        game.window.answers = {true, true, false};
        game.window.runs = {ElevatedRun{ElevatedRun::Start::Ran, 0, 1}};
        game.flows.restore();
        Said said{ask(cvt::text::RestoreQuestion), error("File access denied"),
                  ask(cvt::text::ElevationQuestion), "as administrator"};
        if (updated)
            said.push_back(ask(cvt::text::KeepNewCopyQuestion));
        EXPECT_EQ(game.window.said, said);
        EXPECT_EQ(game.window.elevatedArguments, cvt::cli::restoreArguments(game.data));
        EXPECT_EQ(cvt::test::readBytes(cvt::findCopy(game.data, game.ini)->path), game.stock);
        EXPECT_EQ(game.bytes(), before);
    }
}

TEST(Flows, OpenCancelledChangesNothingAndAPickIsShownWithItsValues)
{
    Game game;
    game.ini.writeString(cvt::keys::Section, cvt::keys::StartDir, game.data);
    TempDir otherDir;
    const std::string other = otherDir.file("OBJDAT.DAT");
    cvt::test::writeBytes(other, cvt::test::makeDataFile({{3, 0, {7700}}}));

    game.window.picks = {std::nullopt};
    game.flows.open();
    EXPECT_EQ(game.window.said, Said{"pick: " + std::string(cvt::text::OpenDataFileTitle)});
    EXPECT_EQ(game.window.lastRequest.mask, "*dat.dat");
    EXPECT_TRUE(game.window.lastRequest.gamePlaces);
    EXPECT_EQ(cvt::DataFilePath, game.data);
    EXPECT_EQ(game.remembered(cvt::keys::StartDir), game.data);
    EXPECT_FALSE(game.window.shown);

    game.window.said.clear();
    game.window.picks = {other};
    game.flows.open();
    EXPECT_EQ(game.window.said,
              (Said{"pick: " + std::string(cvt::text::OpenDataFileTitle), "show: " + other}));
    EXPECT_EQ(cvt::DataFilePath, other);
    EXPECT_EQ(game.remembered(cvt::keys::StartDir), other);
    EXPECT_EQ(game.window.shown->ranges[0], 7700);
    EXPECT_EQ(game.window.shown->option, 0);

    // Any file is used as picked, but one unlike a data file is told first.
    const std::string notes = otherDir.file("notes.txt");
    cvt::test::writeBytes(notes, "Notes on the game: 0123456789, and nothing more.\n");
    game.window.said.clear();
    game.window.picks = {notes};
    game.flows.open();
    EXPECT_EQ(game.window.said,
              (Said{"pick: " + std::string(cvt::text::OpenDataFileTitle),
                    "note: " + cvt::text::unlikeDataFilePicked(
                                   "its header counts 12849 records, which do not fit its size"),
                    "show: " + notes}));
    EXPECT_EQ(cvt::DataFilePath, notes);
}

// Before any data file is known: the values as the settings hold them (the
// fields bring them into range), nothing written, no path.
TEST(Flows, TheMainWindowStartsFromTheSettingsAlone)
{
    Game game;
    game.ini.writeString(cvt::keys::Section, "acmax", "50000");
    game.ini.writeString(cvt::keys::Section, "firemax", "-5");
    game.ini.writeString(cvt::keys::Section, cvt::keys::Flash, "2");
    const std::string settings = cvt::test::readBytes(game.settingsDir.file("cvtk.INI"));
    game.flows.showRememberedValues();
    EXPECT_EQ(game.window.said, Said{"show: "});
    ASSERT_TRUE(game.window.shown);
    EXPECT_EQ(game.window.shown->ranges,
              (cvt::RangeValues{50000, 0, 0, 0, 0, 0, 0, -5}));
    EXPECT_EQ(game.window.shown->option, 2);
    EXPECT_EQ(cvt::test::readBytes(game.settingsDir.file("cvtk.INI")), settings);
    EXPECT_EQ(game.bytes(), game.stock);
}

// The welcome window's search: the remembered file while its folder holds
// the game's file, else a pick; a cancelled pick ends the program once the
// window has shown what the settings remember.
TEST(Flows, FindDataFileAsksOnlyWhenTheGameIsNotWhereItWas)
{
    Game game;
    game.ini.writeString(cvt::keys::Section, cvt::keys::StartDir, game.data);
    cvt::DataFilePath.clear();
    EXPECT_TRUE(game.flows.findDataFile());
    EXPECT_EQ(game.window.said, Said{"show: " + game.data});
    EXPECT_EQ(cvt::DataFilePath, game.data);

    TempDir gone;
    game.ini.writeString(cvt::keys::Section, cvt::keys::StartDir, gone.file("objdat.dat"));
    game.window.said.clear();
    game.window.picks = {std::nullopt};
    EXPECT_FALSE(game.flows.findDataFile());
    EXPECT_EQ(game.window.said, (Said{"pick: " + std::string(cvt::text::OpenDataFileTitle),
                                      "show: " + gone.file("objdat.dat")}))
        << "the program ends with the remembered file shown";

    game.window.said.clear();
    game.window.picks = {game.data};
    EXPECT_TRUE(game.flows.findDataFile());
    EXPECT_EQ(game.window.said,
              (Said{"pick: " + std::string(cvt::text::OpenDataFileTitle), "show: " + game.data}));
    EXPECT_EQ(game.remembered(cvt::keys::StartDir), game.data);
}

// Whatever a command raises ends its flow in the error box, and the window
// goes on.
TEST(Flows, FailuresReachTheErrorBox)
{
    for (const Change& c : Changes) {
        SCOPED_TRACE(c.what);
        Game game;
        cvt::DataFilePath = game.dir.file("missing.dat");
        c.run(game.flows);
        EXPECT_EQ(game.window.said, Said{error("File not found")});
    }

    // The settings file cannot be written: the pick is not taken.
    Game game;
    const cvt::IniStore nowhere(game.dir.file("no folder/cvtk.INI"));
    cvt::flows::Flows flows(game.window, nowhere);
    game.window.picks = {game.data};
    cvt::DataFilePath.clear();
    flows.open();
    ASSERT_EQ(game.window.said.size(), 2u);
    EXPECT_EQ(game.window.said[1].rfind("error: Unable to write to ", 0), 0u) << game.window.said[1];
    EXPECT_EQ(cvt::DataFilePath, "");
    EXPECT_FALSE(game.window.shown);
}

#ifndef _WIN32
// A game running while the player changes its file read its values at its
// start: every change that went through says so; one that did not, or no
// other writer, says nothing.
TEST(Flows, AChangeWhileAnotherProgramWritesTheFileSaysSo)
{
    const std::string inUse = "note: " + std::string(cvt::text::SavedWhileInUse);
    Game game;
    cvt::test::FileHolder gameRunning(game.data, O_RDWR);
    for (const Change& c : Changes) {
        SCOPED_TRACE(c.what);
        game.window.said.clear();
        c.run(game.flows);
        EXPECT_EQ(game.window.said, Said{inUse});
    }
    game.window.said.clear();
    game.window.answers = {true};
    game.flows.restore();
    EXPECT_EQ(game.window.said,
              (Said{ask(cvt::text::RestoreQuestion), "show: " + game.data, inUse}));

    game.window.said.clear();
    game.window.answers = {false};
    game.flows.restore();
    EXPECT_EQ(game.window.said, Said{ask(cvt::text::RestoreQuestion)})
        << "nothing changed, nothing to tell";
}
#endif

}  // namespace
