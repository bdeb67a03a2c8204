// The settings file reads hand-edited files the way the profile functions do
// and writes by touching only the line it must.

#include "common/errors.h"
#include "platform/profile.h"
#include "settings/cvtkini.h"
#include "support/testfiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <list>

#ifdef _WIN32
#include "support/winfiles.h"
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

using cvt::platform::parseProfileInteger;
using cvt::platform::profileLookup;
using cvt::platform::profileUpdate;

namespace {

struct LookupCase {
    const char* name;
    std::string text;
    const char* key;
    std::optional<std::string> expected;
    // Set where the Windows profile functions read the file otherwise, on
    // purpose (see the case): what they return.
    const char* systemReads = nullptr;
};

void PrintTo(const LookupCase& c, std::ostream* os)
{
    *os << c.name;
}

class ProfileLookup : public testing::TestWithParam<LookupCase> {};

TEST_P(ProfileLookup, ReadsLikeTheProfileFunctions)
{
    const LookupCase& c = GetParam();
    EXPECT_EQ(profileLookup(c.text, "settings", c.key), c.expected);

    // The same file read through the store, and on Windows through the
    // system's own profile functions as a second opinion.
    cvt::test::TempDir dir;
    const std::string path = dir.file("cvtk.INI");
    cvt::test::writeBytes(path, c.text);
    const std::string missing = "(missing)";
    const std::string expected = c.expected.value_or(missing);
    EXPECT_EQ(cvt::IniStore(path).readString("settings", c.key, missing), expected);
#ifdef _WIN32
    // Windows reads a file without a byte-order mark in the ANSI code page,
    // where we read UTF-8 (our paths are UTF-8): with the mark, it reads the
    // same characters we do.
    const std::string bom = "\xEF\xBB\xBF";
    const bool ascii = std::all_of(c.text.begin(), c.text.end(),
                                   [](char ch) { return static_cast<unsigned char>(ch) < 0x80; });
    if (!ascii && !c.text.starts_with(bom))
        cvt::test::writeBytes(path, bom + c.text);
    const std::string system = cvt::test::systemProfileString(path, "settings", c.key, missing);
    EXPECT_TRUE(system == (c.systemReads ? std::string(c.systemReads) : expected))
        << "the Windows profile functions read this file differently, ending "
        << (system.size() > 80 ? "..." + system.substr(system.size() - 40) : system);
#endif
}

const std::string longValue(3000, '7');

// `count` times "a" followed by `tail`, kept alive for the whole run.
const char* longAccented(size_t count, const char* tail)
{
    static std::list<std::string> kept;  // a list never moves its strings
    return kept.emplace_back(std::string(count, 'a') + tail).c_str();
}

INSTANTIATE_TEST_SUITE_P(
    HandEdited, ProfileLookup,
    testing::Values(
        LookupCase{"plain", "[settings]\nacmax=12000\n", "acmax", "12000"},
        LookupCase{"other_case", "[SETTINGS]\r\nAcMax=5\r\n", "acmax", "5"},
        LookupCase{"spaces_around", "  [ settings ]  \n  acmax  =  42  \n", "acmax", "42"},
        LookupCase{"crlf", "[settings]\r\nflash=1\r\nacmax=3\r\n", "acmax", "3"},
        LookupCase{"cr_only", "[settings]\rflash=1\racmax=3\r", "acmax", "3"},
        LookupCase{"no_final_newline", "[settings]\nacmax=9", "acmax", "9"},
        LookupCase{"double_quotes", "[settings]\nstartdir=\"/a b/objdat.dat\"\n", "startdir",
                   "/a b/objdat.dat"},
        LookupCase{"single_quotes", "[settings]\nstartdir='x'\n", "startdir", "x"},
        LookupCase{"unmatched_quotes_stay", "[settings]\nstartdir=\"x'\n", "startdir", "\"x'"},
        LookupCase{"empty_value", "[settings]\nacmax=\n", "acmax", ""},
        LookupCase{"no_equals_has_no_value", "[settings]\nacmax\n", "acmax", std::nullopt},
        // Windows has no comments: ";acmax" is a key to it and reads "1". No
        // key of ours starts with ";", so this never changes what we read.
        LookupCase{"comment_never_matches", "[settings]\n;acmax=1\n", ";acmax", std::nullopt,
                   "1"},
        LookupCase{"commented_key_skipped", "[settings]\n;acmax=1\nacmax=2\n", "acmax", "2"},
        LookupCase{"first_key_wins", "[settings]\nacmax=1\nacmax=2\n", "acmax", "1"},
        LookupCase{"first_section_wins", "[settings]\nflash=1\n[settings]\nacmax=2\n", "acmax",
                   std::nullopt},
        LookupCase{"key_in_other_section", "[other]\nacmax=1\n[settings]\n", "acmax", std::nullopt},
        LookupCase{"key_before_any_section", "acmax=1\n[settings]\n", "acmax", std::nullopt},
        LookupCase{"value_keeps_inner_equals", "[settings]\nstartdir=a=b\n", "startdir", "a=b"},
        LookupCase{"cut_to_2047", "[settings]\nstartdir=" + longValue + "\n", "startdir",
                   std::string(2047, '7')},
        // The limit counts bytes of UTF-8 here, UTF-16 units on Windows, so
        // Windows keeps one character more; a path the program stores is far
        // shorter than either limit.
        LookupCase{"cut_never_splits_a_character",
                   "[settings]\nstartdir=" + std::string(2046, 'a') + "\xC3\xA9z\n", "startdir",
                   std::string(2046, 'a'), longAccented(2046, "\xC3\xA9")},
        LookupCase{"character_ending_at_the_cut_stays",
                   "[settings]\nstartdir=" + std::string(2045, 'a') + "\xC3\xA9z\n", "startdir",
                   std::string(2045, 'a') + "\xC3\xA9", longAccented(2045, "\xC3\xA9z")},
        LookupCase{"byte_order_mark_skipped", "\xEF\xBB\xBF[settings]\r\nacmax=8000\r\n", "acmax",
                   "8000"},
        LookupCase{"no_section_at_all", "", "acmax", std::nullopt}),
    [](const testing::TestParamInfo<LookupCase>& p) { return std::string(p.param.name); });

struct IntCase {
    const char* text;
    std::optional<int32_t> expected;
};

TEST(ProfileInteger, ParsesDecimalAndHexAndRefusesTheRest)
{
    const IntCase cases[] = {
        {"12000", 12000},      {"-5", -5},           {"+7", 7},
        {"0x2EE0", 12000},     {"0X2ee0", 12000},    {"$2EE0", 12000},
        {"$FFFFFFFF", -1},     {"0x80000000", INT32_MIN},
        {"2147483647", INT32_MAX}, {"-2147483648", INT32_MIN},
        {"2147483648", std::nullopt}, {"-2147483649", std::nullopt},
        {"$100000000", std::nullopt},
        {"12k", std::nullopt}, {"12 000", std::nullopt}, {"", std::nullopt},
        {"-", std::nullopt},   {"$", std::nullopt},  {"0x", std::nullopt},
        {"  15", 15},          {"1.5", std::nullopt}, {"0xG", std::nullopt},
    };
    for (const IntCase& c : cases) {
        int32_t v = 123456;
        bool ok = parseProfileInteger(c.text, v);
        EXPECT_EQ(ok, c.expected.has_value()) << '"' << c.text << '"';
        if (ok && c.expected) {
            EXPECT_EQ(v, *c.expected) << '"' << c.text << '"';
        }
    }
}

struct UpdateCase {
    const char* name;
    std::string before;
    const char* key;
    const char* value;
    std::string after;
};

void PrintTo(const UpdateCase& c, std::ostream* os)
{
    *os << c.name;
}

class ProfileUpdate : public testing::TestWithParam<UpdateCase> {};

TEST_P(ProfileUpdate, ChangesOnlyTheLineItMust)
{
    const UpdateCase& c = GetParam();
    EXPECT_EQ(profileUpdate(c.before, "settings", c.key, c.value), c.after);
}

INSTANTIATE_TEST_SUITE_P(
    Writes, ProfileUpdate,
    testing::Values(
        UpdateCase{"creates_file_contents", "", "startdir", "/g/objdat.dat",
                   "[settings]\r\nstartdir=/g/objdat.dat\r\n"},
        UpdateCase{"replaces_in_place_keeping_crlf", "[settings]\r\nacmax = 1 \r\nflash=0\r\n",
                   "acmax", "12000", "[settings]\r\nacmax=12000\r\nflash=0\r\n"},
        UpdateCase{"keeps_hand_spelled_key", "[SETTINGS]\nAcMax=1\n", "acmax", "2",
                   "[SETTINGS]\nAcMax=2\n"},
        UpdateCase{"appends_key_at_end_of_section", "[settings]\nacmax=1\n\n[other]\nx=1\n",
                   "flash", "1", "[settings]\nacmax=1\nflash=1\n\n[other]\nx=1\n"},
        UpdateCase{"appends_section_at_end", "; mine\n[other]\nx=1", "flash", "0",
                   "; mine\n[other]\nx=1\n[settings]\nflash=0\n"},
        UpdateCase{"only_first_duplicate_changes", "[settings]\nacmax=1\nacmax=2\n", "acmax", "3",
                   "[settings]\nacmax=3\nacmax=2\n"},
        UpdateCase{"comment_is_not_the_key", "[settings]\n;flash=1\n", "flash", "0",
                   "[settings]\n;flash=1\nflash=0\n"},
        UpdateCase{"cr_line_endings_followed", "[settings]\racmax=1", "flash", "1",
                   "[settings]\racmax=1\rflash=1\r"},
        UpdateCase{"key_without_equals_gets_value", "[settings]\nflash\n", "flash", "1",
                   "[settings]\nflash=1\n"},
        UpdateCase{"value_ending_in_a_blank_quoted", "[settings]\nstartdir=/g/objdat.dat\n",
                   "startdir", "/g/objdat.dat ", "[settings]\nstartdir=\"/g/objdat.dat \"\n"},
        UpdateCase{"byte_order_mark_kept_and_section_found",
                   "\xEF\xBB\xBF[settings]\r\nacmax=1\r\n", "acmax", "2",
                   "\xEF\xBB\xBF[settings]\r\nacmax=2\r\n"}),
    [](const testing::TestParamInfo<UpdateCase>& p) { return std::string(p.param.name); });

// Whatever a value is, the file gives it back: blanks at its ends and quotes
// around it would otherwise be read away (a file name ending in a blank
// would name another file). Values the reader never changed go in as they
// are, so files stay as earlier versions wrote them.
TEST(IniStore, EveryValueReadsBackExactly)
{
    struct Case {
        std::string value;
        std::string line;
    };
    const Case cases[] = {
        {"/g/objdat.dat ", "startdir=\"/g/objdat.dat \""},
        {" /g/objdat.dat", "startdir=\" /g/objdat.dat\""},
        {"\tobjdat.dat\t", "startdir=\"\tobjdat.dat\t\""},
        {"\"/g/objdat.dat\"", "startdir=\"\"/g/objdat.dat\"\""},
        {"'x'", "startdir=\"'x'\""},
        {"\"\"", "startdir=\"\"\"\""},
        {" ", "startdir=\" \""},
        {"", "startdir="},
        {"\"", "startdir=\""},
        {"/a b/\"c\" d", "startdir=/a b/\"c\" d"},
        {"/g/objdat.dat", "startdir=/g/objdat.dat"},
    };
    cvt::test::TempDir dir;
    const std::string path = dir.file("cvtk.INI");
    for (const Case& c : cases) {
        cvt::IniStore(path).writeString("settings", "startdir", c.value);
        EXPECT_EQ(cvt::test::readBytes(path), "[settings]\r\n" + c.line + "\r\n") << c.value;
        EXPECT_EQ(cvt::IniStore(path).readString("settings", "startdir", "(missing)"), c.value);
    }
}

TEST(IniStore, FirstRunReadsDefaultsAndWritingCreatesTheFile)
{
    cvt::test::TempDir dir;
    cvt::IniStore ini(dir.file("cvtk.INI"));
    for (const auto& c : cvt::Categories)
        EXPECT_EQ(ini.readInteger("settings", c.settingsKey, 0), 0);
    EXPECT_EQ(ini.readString("settings", "startdir", "c:\\"), "c:\\");

    ini.writeString("settings", "startdir", "/game/OBJDAT.DAT");
    EXPECT_EQ(cvt::test::readBytes(dir.file("cvtk.INI")),
              "[settings]\r\nstartdir=/game/OBJDAT.DAT\r\n");
    ini.writeInteger("settings", "acmax", -40);
    EXPECT_EQ(ini.readInteger("SETTINGS", "ACMAX", 0), -40);
    EXPECT_EQ(ini.readString("settings", "startdir", ""), "/game/OBJDAT.DAT");
}

TEST(IniStore, KeepsPermissionsAndEveryOtherByte)
{
    cvt::test::TempDir dir;
    const std::string path = dir.file("cvtk.INI");
    const std::string before = "; hand notes\r\n[other]\r\nz=1\r\n[Settings]\r\nAcMax=0x10\r\nextra=yes\r\n";
    cvt::test::writeBytes(path, before);
#ifdef _WIN32
    cvt::test::setFileAttributes(path, cvt::test::HiddenAttribute);
#else
    ::chmod(path.c_str(), 0640);
#endif

    cvt::IniStore ini(path);
    EXPECT_EQ(ini.readInteger("settings", "acmax", 0), 16);
    ini.writeInteger("settings", "acmax", 12000);

    EXPECT_EQ(cvt::test::readBytes(path),
              "; hand notes\r\n[other]\r\nz=1\r\n[Settings]\r\nAcMax=12000\r\nextra=yes\r\n");
#ifdef _WIN32
    EXPECT_EQ(cvt::test::fileAttributes(path) & cvt::test::HiddenAttribute,
              cvt::test::HiddenAttribute);
#else
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
#endif
}

TEST(IniStore, RefusedWriteNamesTheFileAndLeavesItIntact)
{
    cvt::test::TempDir dir;
    // A directory where the file should be: nothing can replace it.
    const std::string blocked = dir.file("blocked.INI");
    ASSERT_TRUE(std::filesystem::create_directory(cvt::test::fsPath(blocked)));
    cvt::IniStore blockedIni(blocked);
    try {
        blockedIni.writeInteger("settings", "flash", 1);
        FAIL() << "write should be refused";
    } catch (const cvt::UserError& e) {
        EXPECT_EQ(std::string(e.what()), "Unable to write to " + blocked);
    }

    // A value with a line break would smuggle in a line of its own.
    const std::string path = dir.file("cvtk.INI");
    cvt::test::writeBytes(path, "[settings]\nflash=1\n");
    cvt::IniStore ini(path);
    EXPECT_THROW(ini.writeString("settings", "startdir", "/x\n[settings]\nflash=5"),
                 cvt::UserError);
    EXPECT_EQ(cvt::test::readBytes(path), "[settings]\nflash=1\n");
}

#ifndef _WIN32
// What the profile functions refuse, whoever runs the program (the tests
// run as root too): a read-only file is not replaced. A link to a file not
// made yet makes the file where the link leads. (Windows: see
// windows_test.cpp.)
TEST(IniStore, ReadOnlyFilesAndDanglingLinksAreRespected)
{
    cvt::test::TempDir dir;
    const std::string readOnly = dir.file("readonly.INI");
    cvt::test::writeBytes(readOnly, "[settings]\nacmax=1\n");
    ASSERT_EQ(::chmod(readOnly.c_str(), 0444), 0);
    try {
        cvt::IniStore(readOnly).writeInteger("settings", "acmax", 2);
        FAIL() << "a read-only file was written";
    } catch (const cvt::UserError& e) {
        EXPECT_EQ(std::string(e.what()), "Unable to write to " + readOnly);
    }
    EXPECT_EQ(cvt::test::readBytes(readOnly), "[settings]\nacmax=1\n");

    // A link to a file not made yet: the file is made where the link leads.
    ASSERT_EQ(::mkdir(dir.file("real").c_str(), 0755), 0);
    const std::string dangling = dir.file("dangling.INI");
    ASSERT_EQ(::symlink("real/new.INI", dangling.c_str()), 0);
    cvt::IniStore(dangling).writeString("settings", "startdir", "/g/objdat.dat");
    struct stat st {};
    ASSERT_EQ(::lstat(dangling.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(cvt::test::readBytes(dir.file("real/new.INI")), "[settings]\r\nstartdir=/g/objdat.dat\r\n");
}

// A new file gets the mode the umask gives, as any new file would.
TEST(IniStore, NewFileFollowsTheUmask)
{
    cvt::test::TempDir dir;
    for (mode_t mask : {mode_t(022), mode_t(077)}) {
        const std::string path = dir.file("cvtk" + std::to_string(mask) + ".INI");
        const mode_t before = ::umask(mask);
        cvt::IniStore(path).writeInteger("settings", "flash", 1);
        EXPECT_EQ(::umask(before), mask);  // left as it was
        struct stat st {};
        ASSERT_EQ(::stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0666 & ~mask) << std::oct << mask;
    }
}

#endif

// A cvtk.INI that is a symbolic link (to a synced folder, say) stays a link
// on every system, and the file it leads to gets the value and keeps its
// permissions; the temporary file went beside the target and is gone.
TEST(IniStore, LinkStaysALinkAndItsTargetIsReplaced)
{
    namespace fs = std::filesystem;
    cvt::test::TempDir dir;
    ASSERT_TRUE(fs::create_directory(cvt::test::fsPath(dir.file("real"))));
    const std::string target = dir.file("real/cvtk.INI");
    cvt::test::writeBytes(target, "[settings]\nacmax=1\n");
#ifdef _WIN32
    cvt::test::setFileAttributes(target, cvt::test::HiddenAttribute);
#else
    ASSERT_EQ(::chmod(target.c_str(), 0604), 0);
#endif
    const std::string link = dir.file("cvtk.INI");
    if (!cvt::test::makeSymbolicLink("real/cvtk.INI", link))
        GTEST_SKIP() << "this account may not make symbolic links";

    cvt::IniStore(link).writeInteger("settings", "acmax", 2);
    EXPECT_EQ(cvt::test::readBytes(target), "[settings]\nacmax=2\n");
    // Still a link: what the target holds is what the link reads.
    cvt::test::writeBytes(target, "[settings]\nacmax=3\n");
    EXPECT_EQ(cvt::IniStore(link).readInteger("settings", "acmax", 0), 3);
#ifdef _WIN32
    EXPECT_EQ(cvt::test::fileAttributes(target) & cvt::test::HiddenAttribute,
              cvt::test::HiddenAttribute);
#else
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0604u);
#endif
    EXPECT_EQ(std::distance(fs::directory_iterator(cvt::test::fsPath(dir.file("real"))),
                            fs::directory_iterator()),
              1);
}

// The bytes of `text` as UTF-16 with its byte-order mark.
std::string utf16File(std::u16string_view text, bool littleEndian = true)
{
    std::string out;
    for (char16_t u : u"\uFEFF" + std::u16string(text)) {
        const char lo = static_cast<char>(u & 0xFF), hi = static_cast<char>(u >> 8);
        out += littleEndian ? lo : hi;
        out += littleEndian ? hi : lo;
    }
    return out;
}

// A cvtk.INI in UTF-16, as Notepad's "Unicode" and the Windows profile
// functions write it, reads as its text and stays UTF-16 with its mark,
// changed only in the line written.
TEST(IniStore, Utf16FileIsReadAndWrittenAsUtf16)
{
    cvt::test::TempDir dir;
    const std::u16string before =
        u"; Notizen \u2013 f\u00FCr den Feldzug\r\n[Settings]\r\nAcMax=0x2EE0\r\n"
        u"startdir=C:\\Spiele\\\u03A9mega\\objdat.dat\r\n";
    const std::string pickedUtf8 = "C:\\Spiele\\\xCE\xA9mega\\objdat.dat";
    const std::string newPick = "D:\\\xF0\x9F\x8E\xAE\\OBJDAT.DAT";  // beyond the 16-bit range
    for (const bool little : {true, false}) {
        SCOPED_TRACE(little ? "little-endian" : "big-endian");
        const std::string path = dir.file(little ? "le.INI" : "be.INI");
        cvt::test::writeBytes(path, utf16File(before, little));
        cvt::IniStore ini(path);
        EXPECT_EQ(ini.readInteger("settings", "acmax", 0), 12000);
        EXPECT_EQ(ini.readString("settings", "startdir", ""), pickedUtf8);

        ini.writeInteger("settings", "acmax", 9000);
        ini.writeString("settings", "startdir", newPick);
        ini.writeInteger("settings", "flash", 1);
        EXPECT_EQ(cvt::test::readBytes(path),
                  utf16File(u"; Notizen \u2013 f\u00FCr den Feldzug\r\n[Settings]\r\nAcMax=9000\r\n"
                            u"startdir=D:\\\U0001F3AE\\OBJDAT.DAT\r\nflash=1\r\n",
                            little));
        EXPECT_EQ(ini.readString("settings", "startdir", ""), newPick);
        // Keys removed (Restore forgets the remembered values) the same way.
        const char* const forgotten[] = {"flash"};
        ini.removeKeys("settings", forgotten);
        EXPECT_EQ(cvt::test::readBytes(path),
                  utf16File(u"; Notizen \u2013 f\u00FCr den Feldzug\r\n[Settings]\r\nAcMax=9000\r\n"
                            u"startdir=D:\\\U0001F3AE\\OBJDAT.DAT\r\n",
                            little));
#ifdef _WIN32
        // The system's own reading agrees (it reads little-endian files).
        if (little) {
            EXPECT_EQ(cvt::test::systemProfileString(path, "settings", "startdir", "?"), newPick);
            EXPECT_EQ(cvt::test::systemProfileString(path, "settings", "acmax", "?"), "9000");
        }
#endif
    }
    // A file holding nothing but the mark gets its section in UTF-16.
    const std::string empty = dir.file("empty.INI");
    cvt::test::writeBytes(empty, utf16File(u""));
    cvt::IniStore(empty).writeInteger("settings", "flash", 0);
    EXPECT_EQ(cvt::test::readBytes(empty), utf16File(u"[settings]\r\nflash=0\r\n"));
}

// A UTF-16 file a rewrite could not give back byte for byte (an odd byte
// count, a surrogate without its pair), and a value that is not UTF-8, are
// read as well as they can be and never written: the write fails with the
// usual text and the file stays as it was.
TEST(IniStore, Utf16FileThatCannotBeRewrittenExactlyIsLeftAlone)
{
    cvt::test::TempDir dir;
    const std::string good = utf16File(u"[settings]\r\nacmax=7000\r\nnote=\xD83C\r\n");
    const struct {
        const char* name;
        std::string bytes;
        std::string value;
    } cases[] = {
        {"odd_byte_count", utf16File(u"[settings]\r\nacmax=7000\r\n") + "\x41", "1"},
        {"lone_surrogate", good, "1"},
        {"value_not_utf8", utf16File(u"[settings]\r\nacmax=7000\r\n"), "C:\\\xFF.dat"},
    };
    for (const auto& c : cases) {
        const std::string path = dir.file(std::string(c.name) + ".INI");
        cvt::test::writeBytes(path, c.bytes);
        cvt::IniStore ini(path);
        EXPECT_EQ(ini.readInteger("settings", "acmax", 0), 7000) << c.name;
        EXPECT_EQ(cvt::test::failureOf([&] { ini.writeString("settings", "startdir", c.value); }),
                  "Unable to write to " + path)
            << c.name;
        EXPECT_EQ(cvt::test::readBytes(path), c.bytes) << c.name;
    }
}

#ifdef _WIN32
// What the system's profile functions write into our UTF-16 file we read,
// and the other way round.
TEST(IniStore, Utf16FileSharedWithTheSystemsProfileFunctions)
{
    cvt::test::TempDir dir;
    const std::string path = dir.file("cvtk.INI");
    cvt::test::writeBytes(path, utf16File(u"[settings]\r\nacmax=1\r\n"));
    const std::string unicode = "C:\\\xCE\xA9mega\\objdat.dat";
    ASSERT_TRUE(cvt::test::systemWriteProfileString(path, "settings", "startdir", unicode));
    cvt::IniStore ini(path);
    EXPECT_EQ(ini.readString("settings", "startdir", ""), unicode);
    ini.writeInteger("settings", "vehmax", 6100);
    EXPECT_EQ(cvt::test::systemProfileString(path, "settings", "vehmax", "?"), "6100");
    EXPECT_EQ(cvt::test::systemProfileString(path, "settings", "startdir", "?"), unicode);
    const std::string bytes = cvt::test::readBytes(path);
    EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE");
}
#endif

// Save's eight range keys go in one replace: a file that refuses it keeps
// none of them; one that takes it ends as eight single writes would leave it.
TEST(IniStore, SeveralKeysInOneWrite)
{
    cvt::test::TempDir dir;
    const std::string path = dir.file("cvtk.INI");
    const std::string before = "\xEF\xBB\xBF[settings]\r\nbldmax=1\r\n\r\n[other]\r\nx=1\r\n";
    const cvt::IntegerKey values[] = {{"acmax", 12000}, {"bldmax", 9400}, {"firemax", -1}};

    namespace fs = std::filesystem;
    cvt::test::writeBytes(path, before);
    fs::permissions(cvt::test::fsPath(path),
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    EXPECT_THROW(cvt::IniStore(path).writeIntegers("settings", values), cvt::UserError);
    EXPECT_EQ(cvt::test::readBytes(path), before);

    fs::permissions(cvt::test::fsPath(path), fs::perms::owner_write, fs::perm_options::add);
    cvt::IniStore(path).writeIntegers("settings", values);
    const std::string together = cvt::test::readBytes(path);
    cvt::test::writeBytes(path, before);
    for (const cvt::IntegerKey& v : values)
        cvt::IniStore(path).writeInteger("settings", v.key, v.value);
    EXPECT_EQ(together, cvt::test::readBytes(path));
    EXPECT_EQ(together, "\xEF\xBB\xBF[settings]\r\nbldmax=9400\r\nacmax=12000\r\nfiremax=-1\r\n"
                        "\r\n[other]\r\nx=1\r\n");
}

// Removing keys takes out their lines in the section lookups read, and no
// other byte; a file without them is not rewritten, a missing one not made.
TEST(IniStore, RemovedKeysReadTheirDefaultsAgain)
{
    const struct {
        const char* name;
        std::string before, after;
    } cases[] = {
        {"keys among others, any case, a duplicate, LF endings",
         "[settings]\nstartdir=/g/objdat.dat\nACMAX=9000\nflash=1\nacmax=5\n; note\n",
         "[settings]\nstartdir=/g/objdat.dat\n; note\n"},
        {"a later section of the same name and other sections stay",
         "\xEF\xBB\xBF[Settings]\r\nflash=1\r\n[other]\r\nflash=2\r\n[settings]\r\nacmax=3\r\n",
         "\xEF\xBB\xBF[Settings]\r\n[other]\r\nflash=2\r\n[settings]\r\nacmax=3\r\n"},
        {"the last line without an ending", "[settings]\r\nx=1\r\nflash=1",
         "[settings]\r\nx=1\r\n"},
    };
    const char* const keys[] = {"flash", "acmax"};
    cvt::test::TempDir dir;
    const std::string path = dir.file("cvtk.INI");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        cvt::test::writeBytes(path, c.before);
        cvt::IniStore(path).removeKeys("settings", keys);
        EXPECT_EQ(cvt::test::readBytes(path), c.after);
    }

    namespace fs = std::filesystem;
    // Nothing to remove: the file is left alone, read-only or not.
    const std::string without = "[settings]\r\nstartdir=x\r\n";
    cvt::test::writeBytes(path, without);
    fs::permissions(cvt::test::fsPath(path), fs::perms::owner_read);
    EXPECT_NO_THROW(cvt::IniStore(path).removeKeys("settings", keys));
    cvt::test::writeBytes(dir.file("other.INI"), "[settings]\r\nflash=1\r\n");
    fs::permissions(cvt::test::fsPath(dir.file("other.INI")), fs::perms::owner_read);
    EXPECT_EQ(cvt::test::failureOf([&] { cvt::IniStore(dir.file("other.INI")).removeKeys("settings", keys); }),
              "Unable to write to " + dir.file("other.INI"));
    cvt::IniStore(dir.file("missing.INI")).removeKeys("settings", keys);
    EXPECT_FALSE(fs::exists(cvt::test::fsPath(dir.file("missing.INI"))));
}

TEST(IniStore, DefaultLocationIsBesideTheExecutable)
{
    cvt::IniStore ini;
    const std::string name = ini.fileName();
    ASSERT_GT(name.size(), 9u);
#ifdef _WIN32
    // "X:\folder\cvtk.INI", or on a share "\\server\share\cvtk.INI"
    EXPECT_EQ(name.substr(name.size() - 9), "\\cvtk.INI");
    EXPECT_TRUE(name.substr(1, 2) == ":\\" || name.substr(0, 2) == "\\\\") << name;
#else
    EXPECT_EQ(name.substr(name.size() - 9), "/cvtk.INI");
    EXPECT_EQ(name.front(), '/');
#endif
    // The executable is in that folder.
    const std::string folder = name.substr(0, name.size() - 8);
    bool found = false;
    for (const auto& entry : std::filesystem::directory_iterator(cvt::test::fsPath(folder)))
        found = found || entry.path().filename().string().starts_with("core_tests");
    EXPECT_TRUE(found) << folder;
}

}  // namespace
