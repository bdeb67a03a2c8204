// Where the settings file goes when the program's folder cannot keep it.

#include "common/errors.h"
#include "platform/userdirs.h"
#include "settings/cvtkini.h"
#include "support/testfiles.h"

#include <gtest/gtest.h>

#include <functional>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using cvt::platform::configHome;

// Checks where settings are kept in a user's own folder, in three stages: choosing the
// configuration folder, creating the settings folder when something is first stored, and reporting
// a folder that cannot be made or written. The folder choice is tested by passing both values as
// arguments, so the process environment plays no part in the results. The other tests work inside
// a temporary folder of their own, so none depends on what another leaves behind.
TEST(UserSettingsFolder, ConfigHomeFollowsOnlyUsableValues)
{
    cvt::test::TempDir dir;
    const std::string file = dir.file("afile");
    cvt::test::writeBytes(file, "x");
    const std::string home = dir.file("home");
    // Taken from the account database for the effective user, because the last two rows pass a
    // home that is relative or null and must fall back to this one.
    const std::string accountHome = ::getpwuid(::geteuid())->pw_dir;

    struct Case {
        const char* name;
        const char* xdg;
        const char* home;
        std::string expected;
    } cases[] = {
        {"unset", nullptr, home.c_str(), home + "/.config"},
        {"empty", "", home.c_str(), home + "/.config"},
        {"relative", "config", home.c_str(), home + "/.config"},
        {"names_a_file", file.c_str(), home.c_str(), home + "/.config"},
        {"folder", dir.path().c_str(), home.c_str(), dir.path()},
        {"missing_folder_is_created_later", "/nonexistent/cfg/", home.c_str(), "/nonexistent/cfg"},
        {"home_with_trailing_slash", nullptr, "/home/p/", "/home/p/.config"},
        {"relative_home_means_the_account's", nullptr, "p", accountHome + "/.config"},
        {"no_home", nullptr, nullptr, accountHome + "/.config"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(configHome(c.xdg, c.home), c.expected) << c.name;
}

TEST(UserSettingsFolder, StoreCreatesItsFolderOnTheFirstWrite)
{
    cvt::test::TempDir dir;
    // The welcome window stores one string; Save stores its integers at once.
    const std::function<void(const cvt::IniStore&)> writes[] = {
        [](const cvt::IniStore& ini) { ini.writeString("settings", "acmax", "12000"); },
        [](const cvt::IniStore& ini) {
            const cvt::IntegerKey values[] = {{"acmax", 12000}};
            ini.writeIntegers("settings", values);
        },
    };
    int n = 0;
    for (const auto& write : writes) {
        // Counting up gives cfg1 and then cfg2, so each writer starts with both folder levels
        // missing and cannot profit from the one before.
        const std::string folder = dir.file("cfg" + std::to_string(++n) + "/corvtune/");
        cvt::IniStore ini(folder + "cvtk.INI", true);

        // The file does not exist yet, so the caller's default of -1 comes back.
        EXPECT_EQ(ini.readInteger("settings", "acmax", -1), -1);
        struct stat st {};
        EXPECT_NE(::stat(folder.c_str(), &st), 0) << "a read must not create the folder";

        write(ini);
        ASSERT_EQ(::stat(folder.c_str(), &st), 0) << n;
        // The mask drops the file type bits, leaving the permissions: the owner has full access,
        // group and others none.
        EXPECT_EQ(st.st_mode & 0777, 0700u);
        EXPECT_EQ(cvt::test::readBytes(folder + "cvtk.INI"), "[settings]\r\nacmax=12000\r\n");
    }
}

TEST(UserSettingsFolder, FolderThatCannotBeMadeFailsWithTheFileName)
{
    cvt::test::TempDir dir;
    // A file where the folder should be: neither it nor the settings file
    // inside it can be created, for root too.
    cvt::test::writeBytes(dir.file("cfg"), "x");
    const std::string path = dir.file("cfg/corvtune/cvtk.INI");
    cvt::IniStore ini(path, true);
    try {
        ini.writeInteger("settings", "flash", 1);
        // FAIL returns from the test at once, so the folder checks below run only after a refused
        // write.
        FAIL() << "the write should be refused";
    } catch (const cvt::UserError& e) {
        EXPECT_EQ(std::string(e.what()), "Unable to write to " + path);
    }
    EXPECT_FALSE(cvt::platform::makeDirectories(dir.file("cfg/corvtune")));
    EXPECT_TRUE(cvt::platform::makeDirectories(dir.file("a/b/c/")));
    // The folder exists by now, so true means it is there, not that this call made it.
    EXPECT_TRUE(cvt::platform::makeDirectories(dir.file("a/b/c")));
}

TEST(UserSettingsFolder, WritableFolderCheck)
{
    cvt::test::TempDir dir;
    EXPECT_TRUE(cvt::platform::directoryWritable(dir.path()));
    EXPECT_FALSE(cvt::platform::directoryWritable(dir.file("missing")));
    // Root is not held back by permission bits, so mode 0555 would prove nothing there.
    if (::geteuid() != 0) {
        ::chmod(dir.path().c_str(), 0555);
        EXPECT_FALSE(cvt::platform::directoryWritable(dir.path()));
        ::chmod(dir.path().c_str(), 0755);
    }
}

}  // namespace
