// Presets: what each built-in one writes into a file whose categories hold
// several ranges, the player's presets file, and sharing one preset through
// a file of its own, with every bad file refused and nothing stored.

#include "common/errors.h"
#include "objdata/commands.h"
#include "objdata/presets.h"
#include "support/testfiles.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using cvt::Preset;
using cvt::test::Record;
using cvt::test::TempDir;

// Ranges chosen so the most common one is not the first, the largest or
// the smallest; ties go to the larger; the doubled Smoke and the halved
// Buildings run into the bounds.
const std::vector<Record> MixedRecords = {
    {3, 1, {5000, 2, 3, 4, 5}},   {3, 2, {8000, 2, 3, 4, 5}},  {3, 3, {8000, 2, 3, 4, 5}},
    {3, 4, {20000, 2, 3, 4, 5}},  {6, 0, {3000, 0, 0, 0, 0}},  {6, 1, {4000, 0, 0, 0, 0}},
    {7, 0, {6000, 0, 0, 0, 0}},   {8, 0, {2500, 0, 0, 0, 0}},  {9, 0, {1500, 0, 0, 0, 0}},
    {9, 1, {1500, 0, 0, 0, 0}},   {9, 2, {9000, 0, 0, 0, 0}},  {12, 3, {7000, 22, 33, 44, 55}},
    {12, 8, {5, 8, 11, 15, 20}},  {12, 8, {5, 8, 11, 15, 20}}, {13, 0, {30000, 0, 0, 0, 0}},
    {4, 0, {7, 7, 7, 7, 7}},      {18, 0, {3100, 0, 0, 0, 0}},
};

// The game's own most common range of each category, counted here apart
// from the program's summary: impact-flash records are not explosions.
cvt::RangeValues mostCommonOf(const std::vector<Record>& records)
{
    // Starts at zero, which is what a category without any matching record would keep.
    cvt::RangeValues result{};
    for (size_t i = 0; i < cvt::CategoryCount; ++i) {
        // An ordered map, because the tie rule below relies on visiting the ranges from small to
        // large.
        std::map<int32_t, int> counts;
        // Counts only the first of a record's five ranges. Without the exception for 12/8, the
        // value 5, held by two such records, would outnumber the 7000 held by the one explosion
        // record.
        for (const Record& r : records)
            if (r.code == cvt::Categories[i].code && !(r.code == 12 && r.subCode == 8))
                ++counts[r.ranges[0]];
        int best = 0;
        // With >= a later, larger range wins a tie: 3000 and 4000 occur once each, so 4000 stays.
        // A larger but rarer one does not: 8000 occurs twice, and 20000, seen once after it, fails
        // the test.
        for (const auto& [range, n] : counts)
            if (n >= best)
                best = n, result[i] = range;
    }
    return result;
}

// Gives each test a folder of its own holding the data file, the settings and the player's
// presets. Only the paths are set up here; a test writes the data file itself when it needs one.
class Presets : public testing::Test {
protected:
    // Must stay the first member: members are initialised in the order they are declared, and the
    // paths below are built from it.
    TempDir dir;
    std::string data = dir.file("objdat.dat");
    cvt::IniStore ini{dir.file("cvtk.INI")};
    // The folder is passed with its trailing slash, the same form in which the tests name another
    // player's folder.
    std::string presetsFile = cvt::presetsFilePath(dir.path() + "/");

    // Eight ranges in category order, then the option. The export test shows how they map to keys:
    // the first becomes acmax=20000 and the option flash=1. The values lie within 1000 to 40000,
    // so a refusal in a test comes from something else.
    Preset longView{"Long view", {20000, 9000, 12000, 5000, 3000, 14000, 11000, 6000}, 1};
};

// Compares whole files, not single fields, so a byte changed outside the ranges and the option
// would fail too.
TEST_F(Presets, EachBuiltInPresetWritesItsRangesWorkedOutFromTheGameOwnValues)
{
    const std::string original = cvt::test::makeDataFile(MixedRecords);
    const cvt::RangeValues common = mostCommonOf(MixedRecords);
    ASSERT_EQ(common[0], 8000);  // the model itself: two 8000s beat 5000 and 20000
    ASSERT_EQ(common[1], 4000);  // a tie goes to the larger

    // Each preset's ranges from the game's own, by the rule the README gives.
    const auto scaled = [&](int percent) {
        // Multiplies before dividing, so the whole-number division drops nothing early. At 200
        // percent Aircraft's 8000 gives 16000 and Smoke's 60000 is cut to 40000; at 50 percent
        // Buildings' 750 is raised to 1000.
        cvt::RangeValues r{};
        for (size_t i = 0; i < r.size(); ++i)
            r[i] = std::clamp(common[i] * percent / 100, 1000, 40000);
        return r;
    };
    struct Case {
        const char* name;
        cvt::RangeValues ranges;
        int32_t option;
    };
    // The middle preset has fixed ranges, the outer two are worked out from the file. Fastest is
    // the one that also sets the option to 1.
    const Case cases[] = {
        {"Far", scaled(200), 0},
        {"maximum DETAIL", {40000, 40000, 40000, 40000, 40000, 40000, 40000, 40000}, 0},
        {"Fastest", scaled(50), 1},
    };
    ASSERT_EQ(cases[0].ranges[6], 40000);  // Smoke's 30000 doubled is held at the bound
    ASSERT_EQ(cases[2].ranges[4], 1000);   // Buildings' 1500 halved likewise
    // Each round starts from the untouched bytes and an empty settings folder, so values
    // remembered for one preset cannot reach the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cvt::test::writeBytes(data, original);
        TempDir settingsDir;
        cvt::IniStore fresh{settingsDir.file("cvtk.INI")};
        // A Save first: the preset must start from the copy, not from what
        // the file holds now.
        cvt::saveRanges(data, {1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000}, 2, fresh);

        // The empty braces name no values, so the preset alone decides. Scaling what the Save left
        // would give Far 1000 * 200 / 100 = 2000 for Aircraft instead of 16000.
        cvt::applyPreset(data, c.name, {}, presetsFile, fresh);

        EXPECT_EQ(cvt::test::readBytes(data), cvt::test::walkSave(original, c.ranges, c.option).bytes);
    }
}

TEST_F(Presets, TheGameOwnValuesPutBackTheCopyAndNamedValuesStillWin)
{
    const std::string original = cvt::test::makeDataFile(MixedRecords);
    cvt::test::writeBytes(data, original);
    // Changes the file first, so that putting the game's values back has something to undo.
    cvt::saveRanges(data, {39000, 39000, 39000, 39000, 39000, 39000, 39000, 39000}, 0, ini);

    cvt::applyPreset(data, "The game's own values", {}, presetsFile, ini);
    EXPECT_EQ(cvt::test::readBytes(data), original);

    // Only Smoke's range is set; what is left unset must come from the preset.
    cvt::ValuesToSet named;
    named.ranges[6] = 12345;
    cvt::applyPreset(data, "Far", named, presetsFile, ini);
    const std::string after = cvt::test::readBytes(data);
    // Record 14 of MixedRecords, counted from 0, is the Smoke one. Its first range is read 40
    // bytes into the record, at 100 + 1400 + 40 = 1540. Far alone would have put 40000 here.
    EXPECT_EQ(cvt::test::fieldAt(after, 100 + 100 * 14 + 40), 12345);  // Smoke, named
    // Record 0 held 5000, yet 16000 is expected: the preset doubles the category's most common
    // range, 8000, not each record's own.
    EXPECT_EQ(cvt::test::fieldAt(after, 100 + 100 * 0 + 40), 16000);   // Aircraft, Far's
}

// Follows one presets file through its life. The steps build on each other: the list checked after
// each change is the starting point of the next.
TEST_F(Presets, PlayerPresetsAreStoredReplacedAppliedAndDeletedByName)
{
    cvt::storePlayerPreset(presetsFile, longView);
    Preset other = longView;
    other.name = "Trains";
    other.option = 0;
    cvt::storePlayerPreset(presetsFile, other);
    // The same name in other capitals replaces the stored preset instead of adding a third. The
    // new spelling and range are kept, and the entry stays ahead of Trains.
    Preset replaced = longView;
    replaced.name = "LONG VIEW";
    replaced.ranges[0] = 25000;
    cvt::storePlayerPreset(presetsFile, replaced);
    EXPECT_EQ(cvt::readPlayerPresets(presetsFile), (std::vector<Preset>{replaced, other}));

    const std::string original = cvt::test::makeDataFile(MixedRecords);
    cvt::test::writeBytes(data, original);
    // Named values go over the preset's in both kinds: Vehicles becomes 33000 instead of 9000, and
    // the option 0 instead of 1.
    cvt::ValuesToSet named;
    named.ranges[1] = 33000;
    named.option = 0;
    cvt::applyPreset(data, "long view", named, presetsFile, ini);
    cvt::RangeValues expected = replaced.ranges;
    expected[1] = 33000;
    EXPECT_EQ(cvt::test::readBytes(data), cvt::test::walkSave(original, expected, 0).bytes);

    // A third spelling of the name, so deleting ignores case as storing and applying do.
    cvt::deletePlayerPreset(presetsFile, "Long View");
    EXPECT_EQ(cvt::readPlayerPresets(presetsFile), std::vector<Preset>{other});

    // Taken after the deletion that succeeds, so the last check shows that none of the three
    // failures below changed the file.
    const std::string stored = cvt::test::readBytes(presetsFile);
    EXPECT_EQ(cvt::test::failureOf([&] { cvt::deletePlayerPreset(presetsFile, "Long view"); }),
              "There is no preset named \"Long view\"");
    // Built-in names are reserved whatever their case: "far" clashes with Far.
    Preset builtIn = longView;
    builtIn.name = "far";
    EXPECT_NE(cvt::test::failureOf([&] { cvt::storePlayerPreset(presetsFile, builtIn); })
                  .find("is a built-in preset"),
              std::string::npos);
    EXPECT_NE(cvt::test::failureOf([&] { cvt::applyPreset(data, "Nope", {}, presetsFile, ini); })
                  .find("no preset named \"Nope\""),
              std::string::npos);
    EXPECT_EQ(cvt::test::readBytes(presetsFile), stored);
}

TEST_F(Presets, ExportThenImportGivesTheSamePreset)
{
    Preset named = longView;
    // The two bytes C3 A9 are one letter in UTF-8. The t after them is no hex digit, so it ends
    // the escape.
    named.name = "Vue lointaine \xC3\xA9t\xC3\xA9";  // UTF-8 survives the trip
    cvt::storePlayerPreset(presetsFile, named);
    const std::string shared = dir.file("shared.txt");
    cvt::exportPreset(presetsFile, named.name, shared);

    const std::string text = cvt::test::readBytes(shared);
    // rfind with position 0 can match only at the start, so this tests how the file begins.
    EXPECT_EQ(text.rfind("# Corvane 3D Graphics Tweak Utility ", 0), 0u);
    // The line breaks on both sides make the match a whole line, not part of a longer key or
    // number.
    EXPECT_NE(text.find("\nacmax=20000\n"), std::string::npos);
    EXPECT_NE(text.find("\nflash=1\n"), std::string::npos);

    // Into another player's empty presets.
    TempDir friendDir;
    const std::string friendFile = cvt::presetsFilePath(friendDir.path() + "/");
    // The import both returns the preset and stores it; the next line checks the stored side.
    EXPECT_EQ(cvt::importPreset(friendFile, shared), named);
    EXPECT_EQ(cvt::readPlayerPresets(friendFile), std::vector<Preset>{named});

    // Again, where the name is taken: refused, then under a name of its own.
    EXPECT_NE(cvt::test::failureOf([&] { cvt::importPreset(friendFile, shared); }).find("already exists"),
              std::string::npos);
    // The given name replaces the one in the file, and the ranges and option stay as they were.
    // The new entry goes after the existing one.
    Preset renamed = named;
    renamed.name = "Copy";
    EXPECT_EQ(cvt::importPreset(friendFile, shared, std::string("Copy")), renamed);
    EXPECT_EQ(cvt::readPlayerPresets(friendFile), (std::vector<Preset>{named, renamed}));
}

TEST_F(Presets, BadPresetFilesAreRefusedNamingTheLineAndNothingIsStored)
{
    // One good preset is stored first, so there is something to lose if a refused import wrote to
    // the file.
    cvt::storePlayerPreset(presetsFile, longView);
    const std::string stored = cvt::test::readBytes(presetsFile);

    const std::string body =
        "bldmax=3000\nexpmax=14000\nsmkmax=11000\nfiremax=6000\nflash=0\n";
    const std::string head = "version=1\nname=Shared\nacmax=20000\nvehmax=9000\nadmax=12000\n";
    std::string utf16;
    // Puts a zero byte after each ASCII character, which is the little-endian form of UTF-16.
    for (char c : std::string("version=1\nname=x\n"))
        utf16 += c, utf16 += '\0';
    struct Case {
        const char* what;
        std::string bytes;
        std::string error;  // after "PATH"
    };
    // A missing key has no line of its own, so the error names the preset's name= line. In "no
    // version", substr(10) cuts off "version=1" and its line break. The binary case gives its
    // length, 10, because the text holds zero bytes that would otherwise end it. The last case is
    // a complete preset followed by filler, so only its size is wrong.
    const Case cases[] = {
        {"range too large", head + "gfmax=40001\n" + body,
         ", line 6: gfmax=40001 is not a range from 1000 to 40000 feet"},
        {"range too small", head + "gfmax=999\n" + body,
         ", line 6: gfmax=999 is not a range from 1000 to 40000 feet"},
        {"range not a number", head + "gfmax=5000ft\n" + body,
         ", line 6: gfmax=5000ft is not a range from 1000 to 40000 feet"},
        {"unknown key", head + "gfmax=5000\nacmx=5000\n" + body,
         ", line 7: \"acmx\" is not a preset key"},
        {"duplicate key", head + "gfmax=5000\nACMAX=5000\n" + body,
         ", line 7: acmax is given twice (first on line 3)"},
        {"key missing", head + body, ", line 2: the preset \"Shared\" has no gfmax line"},
        {"flash neither", head + "gfmax=5000\nbldmax=3000\nexpmax=14000\nsmkmax=11000\nfiremax=6000\nflash=2\n",
         ", line 11: flash=2 is neither 0 (normal impact flashes) nor 1 (reduced)"},
        {"two names", head + "gfmax=5000\n" + body + "name=Again\n",
         ", line 12: name is given twice (first on line 2)"},
        {"no name", "version=1\nacmax=20000\n", ", line 2: a value before any name= line"},
        {"only comments", "# nothing\n\n", ": the file names no preset (a line name=...)"},
        {"no version", "name=Shared\n" + head.substr(10), ", line 1: the first line must be version=1"},
        {"newer version", "version=2\n", ", line 1: the file is of version 2, written by a newer version of this program"},
        {"not key=value", head + "gfmax 5000\n", ", line 6: this line is not KEY=VALUE"},
        {"bad name", "version=1\nname=\n", ", line 2: \"\" cannot be a preset's name: give 1 to 64 characters, none of them a control character"},
        {"not UTF-8", head + "# caf\xE9\n", ", line 6: this line is not UTF-8 text"},
        {"empty", "", ": the file is empty"},
        {"binary", std::string("\x7F" "ELF\x02\x01\x01\0\0\0", 10), ": the file is not text"},
        {"UTF-16 with mark", "\xFF\xFE" + utf16, ": the file is UTF-16 text; save it as UTF-8"},
        {"UTF-16 without mark", utf16, ": the file is UTF-16 text; save it as UTF-8"},
        {"10 MB", head + "gfmax=5000\n" + body + std::string(10 * 1024 * 1024, '#'),
         ": the file is too large to be a preset (at most 64 KB)"},
    };
    const std::string file = dir.file("bad.txt");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cvt::test::writeBytes(file, c.bytes);
        // The whole message is compared, path included, so a wrong line number or changed wording
        // fails as well.
        EXPECT_EQ(cvt::test::failureOf([&] { cvt::importPreset(presetsFile, file); }), file + c.error);
        EXPECT_EQ(cvt::test::readBytes(presetsFile), stored);
    }
    // The same body with its missing line given is taken: the cases above
    // fail for their one fault.
    cvt::test::writeBytes(file, "\xEF\xBB\xBF# shared\r\n" + head + "gfmax=5000\r\n" + body);
    // This file also starts with a UTF-8 mark and mixes both kinds of line ending; neither may get
    // in the way. Index 3 is gfmax, the line the "key missing" case left out.
    EXPECT_EQ(cvt::importPreset(presetsFile, file).ranges[3], 5000);
}

// Storing has to read the existing presets first, so a fault already in the file stops it before
// anything is written.
TEST_F(Presets, AnUnreadablePlayerFileIsReportedAndNeverOverwritten)
{
    cvt::test::writeBytes(presetsFile, "version=1\nname=A\nacmax=1\n");
    const std::string error = cvt::test::failureOf([&] { cvt::storePlayerPreset(presetsFile, longView); });
    EXPECT_EQ(error, presetsFile + ", line 3: acmax=1 is not a range from 1000 to 40000 feet");
    EXPECT_EQ(cvt::test::readBytes(presetsFile), "version=1\nname=A\nacmax=1\n");
}

}  // namespace
