// Save and the impact-flash option: the exact bytes they leave in the data
// file and the settings file.

#include "common/errors.h"
#include "objdata/backup.h"
#include "objdata/commands.h"
#include "objdata/objdat.h"
#include "objdata/remembered.h"
#include "platform/plainaccess.h"
#include "support/testfiles.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using cvt::test::fieldAt;
using cvt::test::Record;
using cvt::test::TempDir;

constexpr cvt::RangeValues Ranges{12000, 6100, 7200, 8300, 9400, 9000, 13500, 18600};

// The ways the data file is reached: false is the mapping, true the plain
// reads and writes used where a mapping is refused.
const bool AccessPaths[] = {false, true};

void put32(std::string& b, size_t at, int32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF);
}

class Commands : public testing::Test {
protected:
    TempDir dir;
    std::string data = dir.file("objdat.dat");
    std::string iniPath = dir.file("cvtk.INI");
    cvt::IniStore ini{iniPath};

    std::string settingsText() { return cvt::test::readBytes(iniPath); }
    // The number the settings know the data file by.
    std::string number() { return cvt::identityNumber(cvt::platform::fileIdentity(data)); }
};

TEST_F(Commands, SaveWritesEachCategoryTheFlashPresetAndTheKeysInOrder)
{
    const std::vector<Record> records = {
        {3, 1, {1, 2, 3, 4, 5}},   {3, 2, {1, 2, 3, 4, 5}},    {3, 3, {1, 2, 3, 4, 5}},
        {6, 0, {}},  {7, 0, {}},  {8, 0, {}},  {9, 0, {}},  {13, 0, {}},  {18, 0, {}},
        {12, 3, {11, 22, 33, 44, 55}},  // an ordinary explosion
        {12, 8, {11, 22, 33, 44, 55}},  // the impact flash
        {4, 0, {}},  {5, 0, {}},  {10, 0, {}},  {11, 0, {}},  {14, 0, {}},  {17, 0, {}},
        {0, 8, {}},  {-3, 0, {}},  {8, 12, {}},
    };
    const std::string before = cvt::test::makeDataFile(records);
    cvt::test::writeBytes(data, before);

    cvt::saveRanges(data, Ranges, 0, ini);

    const std::string after = cvt::test::readBytes(data);
    EXPECT_EQ(after, cvt::test::walkSave(before, Ranges, 0).bytes);
    // Spot checks in words: three aircraft got 12000 with their other ranges kept,
    // the explosion got 9000, the flash record got the normal preset.
    EXPECT_EQ(fieldAt(after, 100 + 40), 12000);
    EXPECT_EQ(fieldAt(after, 100 + 44), 2);
    EXPECT_EQ(fieldAt(after, 300 + 40), 12000);
    EXPECT_EQ(fieldAt(after, 1000 + 40), 9000);
    EXPECT_EQ(fieldAt(after, 1100 + 40), 299);
    EXPECT_EQ(fieldAt(after, 1100 + 56), 21167);
    EXPECT_EQ(after.substr(1200), before.substr(1200, 700) + after.substr(1900));
    // Before the first store: the file's number on its volume, where the
    // copy came from (for the copy's bytes), that this program changes the
    // file, and whose values follow; then the values.
    const auto id = cvt::platform::fileIdentity(data);
    const std::span<const unsigned char> copied(reinterpret_cast<const unsigned char*>(before.data()),
                                                before.size());
    EXPECT_EQ(settingsText(),
              "[settings]\r\n" + cvt::sameFileKey(id.fileNumber) + "=" + id.path + "\r\ncopy."
                  + number() + "=game #" + cvt::contentNumber(copied) + "\r\nchanged." + number()
                  + "=1\r\nvaluesof=" + number()
                  + "\r\nflash=0\r\nacmax=12000\r\nvehmax=6100\r\nadmax=7200\r\n"
                    "gfmax=8300\r\nbldmax=9400\r\nexpmax=9000\r\nsmkmax=13500\r\nfiremax=18600\r\n");
}

TEST_F(Commands, PresetsFollowTheOptionValue)
{
    const struct {
        int32_t option;
        std::array<int32_t, 5> ranges;
        const char* flash;
    } cases[] = {
        {0, {299, 678, 1780, 5547, 21167}, "0"},
        {1, {5, 8, 11, 15, 20}, "1"},
        {2, {5, 10, 15, 20, 25}, "0"},
        {-1, {5, 10, 15, 20, 25}, "0"},
    };
    for (const auto& c : cases) {
        const std::string before =
            cvt::test::makeDataFile({{12, 8, {}}, {12, 7, {}}, {3, 8, {}}, {12, 8, {}}});
        cvt::test::writeBytes(data, before);
        cvt::applyFlashOption(data, c.option, ini);
        const std::string after = cvt::test::readBytes(data);
        std::string expected = before;
        for (size_t base : {100u, 400u})
            for (size_t r = 0; r < 5; ++r)
                put32(expected, base + 40 + 4 * r, c.ranges[r]);
        EXPECT_EQ(after, expected) << "option " << c.option;
        EXPECT_EQ(ini.readString("settings", "flash", "?"), c.flash) << "option " << c.option;
    }
}

TEST_F(Commands, NothingToDoLeavesTheDataFileAndFlashAlone)
{
    // No records at all, and records without any impact flash.
    for (const std::string& before :
         {cvt::test::makeDataFile({}), cvt::test::makeDataFile({{3, 0, {}}, {12, 7, {}}}, 0),
          cvt::test::makeDataFile({{4, 8, {}}, {12, 7, {}}})}) {
        cvt::test::writeBytes(data, before);
        cvt::applyFlashOption(data, 1, ini);
        EXPECT_EQ(cvt::test::readBytes(data), before);
        EXPECT_EQ(settingsText(), "");
    }

    // Save still stores every range key, even for categories the file lacks.
    cvt::test::writeBytes(data, cvt::test::makeDataFile({}));
    cvt::saveRanges(data, Ranges, 1, ini);
    EXPECT_EQ(cvt::test::readBytes(data), cvt::test::makeDataFile({}));
    EXPECT_EQ(ini.readString("settings", "flash", "none"), "none");
    EXPECT_EQ(ini.readInteger("settings", "firemax", 0), 18600);
}

// The settings must stop claiming what the change alters before its first
// store: where they cannot be written, the data file is left as it was.
TEST_F(Commands, RefusedSettingsWriteStopsTheSaveBeforeItsFirstStore)
{
    const std::string before = cvt::test::makeDataFile({{12, 8, {}}, {6, 0, {}}});
    cvt::test::writeBytes(data, before);
    cvt::IniStore blocked(dir.path());  // a directory: every write is refused
    try {
        cvt::saveRanges(data, Ranges, 1, blocked);
        FAIL() << "expected a failure";
    } catch (const cvt::UserError& e) {
        EXPECT_EQ(std::string(e.what()), "Unable to write to " + dir.path());
    }
    EXPECT_EQ(cvt::test::readBytes(data), before);
}

TEST_F(Commands, FailedFieldWriteKeepsEarlierWritesAndStopsThere)
{
    const std::string before = cvt::test::makeDataFile({{3, 0, {}}, {6, 0, {}}, {7, 0, {}}});
    cvt::test::writeBytes(data, before);
    int writes = 0;
    cvt::platform::setFieldStoreHook([&](int64_t) {
        if (++writes == 2)
            cvt::throwFileError(cvt::filecode::DiskFull);
    });
    EXPECT_THROW(cvt::saveRanges(data, Ranges, 0, ini), cvt::FileError);
    cvt::platform::setFieldStoreHook(nullptr);

    const std::string after = cvt::test::readBytes(data);
    ASSERT_EQ(after.size(), before.size());
    EXPECT_EQ(fieldAt(after, 140), 12000);
    EXPECT_EQ(after.substr(200), before.substr(200));
    // No value is claimed; that the file was changed is.
    EXPECT_EQ(ini.readString("settings", "acmax", "none"), "none");
    EXPECT_EQ(ini.readString("settings", "changed." + number(), ""), "1");
}

// Random files of random counts and codes, some claiming more records than
// they hold and some cut short anywhere in their last record: Save leaves
// exactly what a one-field-at-a-time walk leaves, fails exactly where it
// fails, and never changes the file's size. Through the mapping and through
// the plain reads and writes used where a mapping is refused.
TEST_F(Commands, RandomFilesMatchAFieldByFieldWalk)
{
    const int32_t codes[] = {3, 6, 7, 8, 9, 12, 12, 12, 13, 18, 4, 5, 10, 11, 14, 15, 16, 17, 0, 99};
    for (const bool plain : AccessPaths) {
        SCOPED_TRACE(plain ? "plain reads and writes" : "usual access");
        cvt::platform::refuseMappingsForTests(plain);
        std::mt19937 rng(20261215);
        int failures = 0;
        for (int round = 0; round < 300; ++round) {
            const int n = std::uniform_int_distribution<int>(0, 40)(rng);
            std::vector<Record> records;
            for (int i = 0; i < n; ++i) {
                Record r{codes[rng() % std::size(codes)], static_cast<int32_t>(rng() % 10), {}};
                if (rng() % 3 == 0)
                    r.subCode = 8;
                for (auto& v : r.ranges)
                    v = static_cast<int32_t>(rng());
                records.push_back(r);
            }
            const bool overclaim = rng() % 5 == 0;
            const int count = overclaim ? n + 1 + static_cast<int>(rng() % 3) : n;
            std::string before = cvt::test::makeDataFile(records, count);
            if (overclaim && rng() % 2)
                before.append(rng() % 99 + 1, '\x5A');  // a record cut short past the last
            else if (n > 0 && rng() % 3 == 0)
                before.resize(before.size() - rng() % 100);  // the last record cut short
            cvt::test::writeBytes(data, before);

            cvt::RangeValues ranges;
            for (auto& v : ranges)
                v = static_cast<int32_t>(rng() % 50000) - 1000;
            const int32_t option = static_cast<int32_t>(rng() % 4);

            const cvt::test::Walked expected = cvt::test::walkSave(before, ranges, option);
            std::string failure;
            try {
                cvt::saveRanges(data, ranges, option, ini);
            } catch (const cvt::FileError& e) {
                failure = e.what();
            }
            EXPECT_EQ(failure, expected.failed ? "Read beyond end of file" : "") << "round " << round;
            failures += expected.failed;
            const std::string after = cvt::test::readBytes(data);
            ASSERT_EQ(after, expected.bytes) << "round " << round;
        }
        EXPECT_GT(failures, 30);  // the cut files did reach the failure paths
    }
    cvt::platform::refuseMappingsForTests(false);
}

}  // namespace
