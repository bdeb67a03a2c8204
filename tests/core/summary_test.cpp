// The summary of a data file: what `show` prints and where the main window's
// fields may start from. It must describe exactly what Save writes, and read
// files it may not write.

#include "common/errors.h"
#include "objdata/commands.h"
#include "objdata/resemblance.h"
#include "objdata/summary.h"
#include "support/testfiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <tuple>
#include <span>
#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace {

using cvt::test::Record;
using cvt::test::TempDir;

cvt::DataFileSummary summaryOf(const std::string& image)
{
    return cvt::summarizeDataFile(std::span(
        reinterpret_cast<const unsigned char*>(image.data()), image.size()));
}

constexpr cvt::FlashPreset Normal = cvt::FlashNormal, Reduced = cvt::FlashReduced,
                           Other = cvt::FlashOther;

TEST(Summary, CategoriesCountRange1WithTiesToTheLargerAndWithoutImpactFlashes)
{
    const std::string image = cvt::test::makeDataFile({
        {3, 0, {5000, 1, 1, 1, 1}},
        {3, 1, {12000}},
        {3, 2, {7000}},
        {3, 3, {12000}},
        {3, 4, {5000}},  // 5000 and 12000 tie twice each: the larger wins
        {6, 0, {-40}},
        {12, 3, {9000}},
        {12, 8, {5, 8, 11, 15, 20}},  // the flash: not an explosion's range
        {12, 8, {5, 8, 11, 15, 20}},
        {4, 0, {123}},    // not a category the program edits
        {18, 0, {40000}},
    });
    const cvt::DataFileSummary s = summaryOf(image);

    const auto& aircraft = s.categories[0];
    EXPECT_EQ(aircraft.records, 5u);
    EXPECT_EQ(aircraft.smallest, 5000);
    EXPECT_EQ(aircraft.mostCommon, 12000);
    EXPECT_EQ(aircraft.largest, 12000);
    EXPECT_EQ(s.categories[1].records, 1u);
    EXPECT_EQ(s.categories[1].mostCommon, -40);
    const auto& explosions = s.categories[5];
    EXPECT_EQ(explosions.records, 1u);
    EXPECT_EQ(explosions.smallest, 9000);
    EXPECT_EQ(explosions.largest, 9000);
    EXPECT_EQ(s.categories[7].largest, 40000);
    // Categories without records: all zero.
    for (size_t c : {2, 3, 4, 6}) {
        EXPECT_EQ(s.categories[c].records, 0u) << c;
        EXPECT_EQ(s.categories[c].mostCommon, 0) << c;
    }
    EXPECT_EQ(s.flashRecords, 2u);
    ASSERT_TRUE(s.flashPreset.has_value());
    EXPECT_EQ(cvt::FlashPresets[*s.flashPreset], &cvt::FlashReduced);
}

TEST(Summary, FlashPresetOnlyWhenEveryFlashRecordHoldsIt)
{
    auto flash = [](const cvt::FlashPreset& p) { return Record{12, 8, p.ranges}; };
    struct Case {
        const char* name;
        std::vector<Record> records;
        std::optional<size_t> preset;
    };
    const Case cases[] = {
        {"no flash record", {{12, 3, Normal.ranges}}, std::nullopt},
        {"normal", {flash(Normal), flash(Normal)}, 0},
        {"reduced", {flash(Reduced)}, 1},
        {"other", {flash(Other), {3, 0, {}}, flash(Other)}, 2},
        {"two presets", {flash(Normal), flash(Reduced)}, std::nullopt},
        {"one range changed", {Record{12, 8, {5, 8, 11, 15, 21}}}, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto s = summaryOf(cvt::test::makeDataFile(c.records));
        EXPECT_EQ(s.flashPreset, c.preset) << c.name;
    }
}

TEST(Summary, ShortImagesNeverReadPastTheirEnd)
{
    const std::string whole = cvt::test::makeDataFile({
        {3, 0, {1111}}, {3, 0, {2222}}, {12, 8, Reduced.ranges}});
    struct Case {
        size_t length;
        uint32_t aircraft;
        uint32_t flashRecords;
        bool preset;
    };
    const Case cases[] = {
        {0, 0, 0, false},                  // nothing at all
        {21, 0, 0, false},                 // ends inside the record count
        {100, 0, 0, false},                // header only
        {200 + 43, 1, 0, false},           // second aircraft's range cut short
        {300 + 4, 2, 0, false},            // the flash record's code only
        {300 + 8, 2, 1, false},            // flash record, ranges missing
        {300 + 59, 2, 1, false},           // its range 5 cut short
        {300 + 60, 2, 1, true},            // just whole enough
    };
    for (const Case& c : cases) {
        // A copy of exactly that length, so a read past it is an error the
        // sanitizers see.
        const std::vector<unsigned char> bytes(whole.begin(), whole.begin() + c.length);
        const auto s = cvt::summarizeDataFile(bytes);
        EXPECT_EQ(s.categories[0].records, c.aircraft) << c.length;
        EXPECT_EQ(s.flashRecords, c.flashRecords) << c.length;
        EXPECT_EQ(s.flashPreset.has_value(), c.preset) << c.length;
    }
    // A header counting far more records than there are.
    const auto s = summaryOf(cvt::test::makeDataFile({{3, 0, {1111}}}, 65535));
    EXPECT_EQ(s.categories[0].records, 1u);
}

class SummaryReader : public testing::Test {
protected:
    TempDir dir;
    std::string data = dir.file("objdat.dat");
};

TEST_F(SummaryReader, AfterASaveTheMostCommonValuesAreTheSavedOnes)
{
    cvt::test::writeBytes(data, cvt::test::makeDataFile({
        {3, 0, {}}, {6, 0, {}}, {7, 0, {}}, {8, 0, {}}, {9, 0, {}}, {12, 0, {}}, {13, 0, {}},
        {18, 0, {}}, {12, 8, {}}, {3, 0, {}}, {99, 0, {}}}));
    const cvt::RangeValues ranges{12000, 6100, 7200, 8300, 9400, 9000, 13500, 18600};
    cvt::IniStore ini(dir.file("cvtk.INI"));
    for (int32_t option : {1, 0, 7}) {
        cvt::saveRanges(data, ranges, option, ini);
        const auto s = cvt::readDataFileSummary(data);
        for (size_t c = 0; c < cvt::CategoryCount; ++c)
            EXPECT_EQ(s.categories[c].mostCommon, ranges[c]) << c;
        EXPECT_EQ(s.categories[0].records, 2u);
        EXPECT_EQ(s.flashRecords, 1u);
        EXPECT_EQ(cvt::FlashPresets[s.flashPreset.value()], &cvt::flashPresetFor(option));
    }
}

TEST_F(SummaryReader, ReadsAReadOnlyFileAndLeavesItAsItWas)
{
    const std::string image = cvt::test::makeDataFile({{9, 0, {4321}}});
    cvt::test::writeBytes(data, image);
    namespace fs = std::filesystem;
    fs::permissions(cvt::test::fsPath(data),
                    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    const auto before = fs::last_write_time(cvt::test::fsPath(data));

    EXPECT_EQ(cvt::readDataFileSummary(data).categories[4].mostCommon, 4321);
    EXPECT_EQ(cvt::test::readBytes(data), image);
    EXPECT_EQ(fs::last_write_time(cvt::test::fsPath(data)), before);
    // A Save on it is refused: the reader above was not merely lucky.
    cvt::IniStore ini(dir.file("cvtk.INI"));
    EXPECT_EQ(cvt::test::failureOf([&] { cvt::saveRanges(data, {}, 0, ini); }),
              "File access denied");
    fs::permissions(cvt::test::fsPath(data), fs::perms::owner_write, fs::perm_options::add);
}

// The reader streams the file in pieces; the summary and the resemblance it
// gives must be those of the whole image, whatever piece a record or the
// file's end falls in.
TEST_F(SummaryReader, ReadingInPiecesGivesWhatTheWholeImageGives)
{
    std::vector<Record> records;
    const int32_t codes[] = {3, 6, 7, 8, 9, 12, 13, 18, 4, 99};
    for (int32_t i = 0; i < 5000; ++i) {
        const int32_t code = codes[i % 10];
        // Some flash records hold another preset far into the file.
        if (i % 97 == 0)
            records.push_back({12, 8, i == 4850 ? Reduced.ranges : Normal.ranges});
        else
            records.push_back({code, 1, {1000 * (i % 7 + i / 1000), 2, 3, 4, 5}});
    }
    const std::string whole = cvt::test::makeDataFile(records);
    const size_t piece = 100 * 2048;  // the reader's piece, header included
    for (const size_t length : {whole.size(), piece, piece + 1, piece + 43, piece - 57,
                                whole.size() - 1, size_t{2 * piece + 4}}) {
        const std::string image = whole.substr(0, length);
        cvt::test::writeBytes(data, image);
        const auto bytes = std::span(reinterpret_cast<const unsigned char*>(image.data()),
                                     image.size());
        const cvt::DataFileSummary want = cvt::summarizeDataFile(bytes);
        const cvt::DataFileLook got = cvt::readDataFileLook(data);
        for (size_t c = 0; c < cvt::CategoryCount; ++c) {
            const auto& w = want.categories[c];
            const auto& g = got.summary.categories[c];
            EXPECT_EQ(std::tie(g.records, g.smallest, g.mostCommon, g.largest),
                      std::tie(w.records, w.smallest, w.mostCommon, w.largest))
                << "length " << length << ", category " << c;
        }
        EXPECT_EQ(got.summary.flashRecords, want.flashRecords) << length;
        EXPECT_EQ(got.summary.flashPreset, want.flashPreset) << length;
        EXPECT_EQ(got.unlike, cvt::unlikeDataFile(bytes, image.size())) << length;
        EXPECT_EQ(cvt::readDataFileSummary(data).categories[0].mostCommon,
                  want.categories[0].mostCommon)
            << length;
    }
    // The walk really went past the first piece: the reduced preset lies beyond it.
    cvt::test::writeBytes(data, whole);
    EXPECT_FALSE(cvt::readDataFileLook(data).summary.flashPreset.has_value());
    EXPECT_EQ(cvt::readDataFileLook(data).summary.categories[0].largest, 1000 * (6 + 4));
    // Bytes past the records make the file unlike a data file.
    cvt::test::writeBytes(data, whole + std::string(100, '\0'));
    EXPECT_TRUE(cvt::readDataFileLook(data).unlike.has_value());
    EXPECT_FALSE(cvt::unlikeDataFile(
                     std::span(reinterpret_cast<const unsigned char*>(whole.data()), whole.size()),
                     whole.size())
                     .has_value());
}

TEST_F(SummaryReader, FailuresCarryTheDataFileTexts)
{
    cvt::test::writeBytes(dir.file("short.dat"), std::string(21, '\0'));
    cvt::test::writeBytes(dir.file("count.dat"), std::string(22, '\0'));
    std::filesystem::create_directory(cvt::test::fsPath(dir.file("folder.dat")));
    struct Case {
        std::string path;
        std::string text;
    };
    std::vector<Case> cases = {
        {"", "No object data file has been chosen"},
        {dir.file("missing.dat"), "File not found"},
        {dir.file("folder.dat"), "File access denied"},
        {dir.file("short.dat"), "Read beyond end of file"},
        {dir.file("count.dat"), "(no failure)"},  // a header with no records is a data file
    };
#ifndef _WIN32
    ASSERT_EQ(::mkfifo(dir.file("fifo.dat").c_str(), 0600), 0);  // must not block
    cases.push_back({dir.file("fifo.dat"), "File access denied"});
    cases.push_back({"/dev/null", "File access denied"});
#else
    cases.push_back({"NUL", "File access denied"});
#endif
    for (const Case& c : cases) {
        EXPECT_EQ(cvt::test::failureOf([&] { cvt::readDataFileSummary(c.path); }), c.text)
            << c.path;
        EXPECT_EQ(cvt::test::failureOf([&] { cvt::readDataFileLook(c.path); }), c.text)
            << c.path;
    }
}

}  // namespace
