// The values the main window starts from: remembered ones, else the data
// file's own.

#include "objdata/backup.h"
#include "objdata/startvalues.h"
#include "support/testfiles.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using cvt::test::makeDataFile;
using cvt::test::Record;
using cvt::test::TempDir;
using cvt::test::writeBytes;

class StartValues : public testing::Test {
protected:
    TempDir dir;
    std::string data = dir.file("objdat.dat");
    cvt::IniStore ini{dir.file("cvtk.INI")};

    // The settings line that says the values are `path`'s.
    static std::string valuesOf(const std::string& path)
    {
        return "valuesof=" + cvt::identityNumber(cvt::platform::fileIdentity(path)) + "\r\n";
    }
};

TEST_F(StartValues, FromTheFileWhereNothingIsRemembered)
{
    writeBytes(data, makeDataFile({
                         // Aircraft: mixed, 4500 held by most.
                         {3, 0, {4500}}, {3, 1, {2500}}, {3, 2, {4500}}, {3, 3, {9000}},
                         // Vehicals: a tie goes to the larger.
                         {6, 0, {3000}}, {6, 1, {7000}},
                         // Air Defenses and Ground Forces beyond the fields' bounds.
                         {7, 0, {60000}}, {8, 0, {200}},
                         // Explosions: the impact flashes' preset does not count.
                         {12, 3, {8000}}, {12, 8, {5, 8, 11, 15, 20}}, {12, 8, {5, 8, 11, 15, 20}},
                         // No Buildings, Smoke or Fire at all; codes left alone.
                         {4, 0, {33000}},
                     }));
    const cvt::StartValues start = cvt::startValues(data, ini);
    EXPECT_EQ(start.ranges, (cvt::RangeValues{4500, 7000, 40000, 1000, 1000, 8000, 1000, 1000}));
    EXPECT_EQ(start.option, 1);  // every impact flash holds the reduced preset

    // Any other preset, or flashes that differ, leave the option clear.
    for (const auto& flashes :
         {std::vector<Record>{{12, 8, {299, 678, 1780, 5547, 21167}}},
          std::vector<Record>{{12, 8, {5, 8, 11, 15, 20}}, {12, 8, {5, 10, 15, 20, 25}}},
          std::vector<Record>{}}) {
        writeBytes(data, makeDataFile(flashes));
        EXPECT_EQ(cvt::startValues(data, ini).option, 0);
    }
}

TEST_F(StartValues, RememberedValuesWinAsRead)
{
    writeBytes(data, makeDataFile({{3, 0, {4500}}, {6, 0, {3000}}, {9, 0, {5000}},
                                   {12, 8, {5, 8, 11, 15, 20}}}));
    writeBytes(ini.fileName(),
               "[settings]\r\n" + valuesOf(data)
                   + "acmax=12000\r\nvehmax=50000\r\nbldmax=12k\r\nflash=0\r\n");
    const cvt::StartValues start = cvt::startValues(data, ini);
    // Kept as read (the field brings 50000 into range, as it always has);
    // text that is no number is not a remembered value.
    EXPECT_EQ(start.ranges[0], 12000);
    EXPECT_EQ(start.ranges[1], 50000);
    EXPECT_EQ(start.ranges[4], 5000);
    EXPECT_EQ(start.option, 0);

    writeBytes(ini.fileName(), "[settings]\r\n" + valuesOf(data) + "flash=2\r\n");
    EXPECT_EQ(cvt::startValues(data, ini).option, 2);
}

// Values saved into one data file never show for another: after Open or
// --file names another file, its fields start from that file. Values of an
// earlier version (no valuesof) are those of the file startdir names.
TEST_F(StartValues, RememberedValuesBelongToOneDataFile)
{
    const std::string other = dir.file("other/objdat.dat");
    std::filesystem::create_directory(cvt::test::fsPath(dir.file("other")));
    writeBytes(data, makeDataFile({{3, 0, {4500}}, {12, 8, {299, 678, 1780, 5547, 21167}}}));
    writeBytes(other, makeDataFile({{3, 0, {3000}}, {12, 8, {5, 8, 11, 15, 20}}}));
    const struct {
        const char* what;
        std::string settings;
        int32_t dataAircraft, otherAircraft;
    } cases[] = {
        {"saved into data", valuesOf(data) + "acmax=12000\r\nflash=0\r\n", 12000, 3000},
        {"saved into other", valuesOf(other) + "acmax=12000\r\nflash=0\r\n", 4500, 12000},
        {"earlier version, startdir data", "startdir=" + data + "\r\nacmax=12000\r\n", 12000, 3000},
        {"earlier version, no startdir", "acmax=12000\r\n", 4500, 3000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeBytes(ini.fileName(), "[settings]\r\n" + c.settings);
        EXPECT_EQ(cvt::startValues(data, ini).ranges[0], c.dataAircraft);
        EXPECT_EQ(cvt::startValues(other, ini).ranges[0], c.otherAircraft);
    }
    // The option likewise: the other file's own reduced flashes tick it.
    writeBytes(ini.fileName(), "[settings]\r\n" + valuesOf(data) + "flash=0\r\n");
    EXPECT_EQ(cvt::startValues(other, ini).option, 1);
}

TEST_F(StartValues, AFileThatCannotBeReadNeverFailsTheStart)
{
    const cvt::RangeValues designStart{1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000};
    std::filesystem::create_directory(cvt::test::fsPath(dir.file("folder")));
    writeBytes(dir.file("short.dat"), "too short");
    for (const std::string& path : {dir.file("missing.dat"), dir.file("folder"),
                                    dir.file("short.dat")}) {
        SCOPED_TRACE(path);
        writeBytes(ini.fileName(), "[settings]\r\n" + valuesOf(path) + "smkmax=7000\r\n");
        const cvt::StartValues start = cvt::startValues(path, ini);
        cvt::RangeValues expected = designStart;
        expected[6] = 7000;
        EXPECT_EQ(start.ranges, expected);
        EXPECT_EQ(start.option, 0);
    }
}

}  // namespace
