// Temporary files a killed run leaves: which ones the next run removes, and
// the copy's way where the system cannot make a file with no name.

#include "platform/backupfile.h"
#include "platform/fileio.h"
#include "support/processes.h"
#include "support/testfiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using cvt::test::inChild;
using cvt::test::namesIn;
using cvt::test::readBytes;
using cvt::test::TempDir;
using cvt::test::writeBytes;

TEST(Leftovers, TheNextWriteInTheFolderRemovesOnlyOurUnusedOnes)
{
    TempDir dir;
    const std::vector<std::string> gone{"cvtk.INI.corvtune-abcDE9.tmp",
                                        "objdat.dat.original.corvtune-Xy12Zq.tmp"};
    const std::vector<std::string> kept{
        "cvtk.INI.backup",                  // the player's own
        "cvtk.INI.corvtune-abc.tmp",        // not our pattern: too short
        "notes.corvtune-abcdef.txt",        // nor this
        "cvtk.INI.corvtune-ab_def.tmp",     // nor a letter we never use
        "cvtk.INI.corvtune-inuse1.tmp",     // a run is still writing it
        "dir.corvtune-abcdef.tmp",          // a folder
        "link.corvtune-abcdef.tmp",         // a link, to a file that stays
        "target"};
    for (const auto& name : gone)
        writeBytes(dir.file(name), "half a file");
    for (const auto& name : kept)
        writeBytes(dir.file(name), "keep");
    ASSERT_EQ(::unlink(dir.file("dir.corvtune-abcdef.tmp").c_str()), 0);
    ASSERT_EQ(::mkdir(dir.file("dir.corvtune-abcdef.tmp").c_str(), 0700), 0);
    ASSERT_EQ(::unlink(dir.file("link.corvtune-abcdef.tmp").c_str()), 0);
    ASSERT_EQ(::symlink("target", dir.file("link.corvtune-abcdef.tmp").c_str()), 0);
    const int inUse = ::open(dir.file("cvtk.INI.corvtune-inuse1.tmp").c_str(), O_RDONLY);
    ASSERT_GE(inUse, 0);
    ASSERT_EQ(::flock(inUse, LOCK_EX), 0);
    std::vector<std::string> expected = kept;
    if (::geteuid() == 0) {  // another user's is not ours to remove
        writeBytes(dir.file("other.corvtune-abcdef.tmp"), "theirs");
        ASSERT_EQ(::chown(dir.file("other.corvtune-abcdef.tmp").c_str(), 65534, 65534), 0);
        expected.push_back("other.corvtune-abcdef.tmp");
    }
    expected.push_back("cvtk.INI");
    std::sort(expected.begin(), expected.end());

    ASSERT_TRUE(cvt::platform::replaceFileContents(dir.file("cvtk.INI"), "[settings]\n"));
    EXPECT_EQ(namesIn(dir.path()), expected);
    EXPECT_EQ(readBytes(dir.file("target")), "keep");
    ::close(inUse);

    // A copy kept in the folder clears it as well, the unlocked one now too.
    writeBytes(dir.file("objdat.dat"), "data");
    ASSERT_EQ(cvt::platform::createFileOnce(dir.file("objdat.dat.original"),
                                            std::vector<unsigned char>{'d'}, dir.file("objdat.dat")),
              cvt::platform::CreateResult::Created);
    const auto after = namesIn(dir.path());
    EXPECT_EQ(std::count(after.begin(), after.end(), "cvtk.INI.corvtune-inuse1.tmp"), 0);
    EXPECT_EQ(std::count(after.begin(), after.end(), "objdat.dat.original"), 1);
}

// Without /proc (a bare chroot or container) an unnamed file cannot be
// linked: the copy goes by a temporary name, and still appears whole or
// not at all, never replacing one.
TEST(Leftovers, CopyWithoutProcGoesByATemporaryName)
{
    TempDir dir;
    const std::string data = dir.file("objdat.dat");
    writeBytes(data, "stock bytes");
    const std::string result = inChild([&]() -> std::string {
        if (::unshare(CLONE_NEWNS) != 0
            || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0
            || ::umount2("/proc", MNT_DETACH) != 0)
            return std::string("skip: cannot hide /proc: ") + std::strerror(errno);
        const std::vector<unsigned char> bytes{'s', 't', 'o', 'c', 'k'};
        using cvt::platform::CreateResult;
        const bool first =
            cvt::platform::createFileOnce(data + ".original", bytes, data) == CreateResult::Created;
        const bool second =
            cvt::platform::createFileOnce(data + ".original", {}, data) == CreateResult::Created;
        return std::to_string(first) + std::to_string(second);
    });
    if (result.rfind("skip: ", 0) == 0)
        GTEST_SKIP() << result;
    EXPECT_EQ(result, "10");
    EXPECT_EQ(readBytes(data + ".original"), "stock");
    EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{"objdat.dat", "objdat.dat.original"}));
}

}  // namespace
