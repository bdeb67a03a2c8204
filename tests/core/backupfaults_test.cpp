// The backup and Restore where only a real system can show the fault: a
// game folder nobody may write to, and the pages a Restore dirties.

#include "objdata/backup.h"
#include "objdata/commands.h"
#include "platform/folderlock.h"
#include "platform/identity.h"
#include "support/processes.h"
#include "support/testfiles.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <thread>
#include <cstring>
#include <filesystem>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using cvt::test::failureOf;
using cvt::test::inChild;
using cvt::test::makeDataFile;
using cvt::test::readBytes;
using cvt::test::Record;
using cvt::test::TempDir;
using cvt::test::writeBytes;

constexpr cvt::RangeValues Ranges{12000, 6100, 7200, 8300, 9400, 9000, 13500, 18600};
constexpr const char* Skip = "skip: ";

// Makes the folders refuse new files to this process while the files in
// them stay writable, as a game installed by an administrator is to a
// player. Modes do not stop root, so root first becomes an ordinary user who
// owns everything under `top`. Empty when done, else why not.
std::string makeUnwritable(const std::string& top, std::initializer_list<std::string> folders)
{
    if (::geteuid() == 0) {
        constexpr uid_t Nobody = 65534;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(top))
            if (::lchown(entry.path().c_str(), Nobody, Nobody) != 0)
                return std::string(Skip) + "cannot give files away: " + std::strerror(errno);
        if (::chown(top.c_str(), Nobody, Nobody) != 0 || ::setgid(Nobody) != 0
            || ::setuid(Nobody) != 0)
            return std::string(Skip) + "cannot become an ordinary user: " + std::strerror(errno);
    }
    for (const std::string& folder : folders)
        if (::chmod(folder.c_str(), 0555) != 0)
            return std::string("chmod failed: ") + std::strerror(errno);
    return "";
}

// In a child of its own (the mount stays in its namespace): a 64 KB file
// system over `folder`. Empty when done, else why not.
std::string mountSmallFileSystem(const std::string& folder)
{
    if (::unshare(CLONE_NEWNS) != 0
        || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0
        || ::mount("corvtest", folder.c_str(), "tmpfs", 0, "size=64k") != 0)
        return std::string(Skip) + "cannot mount a small file system: " + std::strerror(errno);
    return "";
}

class BackupFaults : public testing::Test {
protected:
    TempDir top;
    std::string gameDir = top.file("game");
    std::string settingsDir = top.file("settings");
    std::string data = gameDir + "/objdat.dat";
    cvt::IniStore ini{settingsDir + "/cvtk.INI", true};
    std::string stock = makeDataFile({{3, 0, {1500, 2, 3, 4, 5}}, {9, 1, {2500, 2, 3, 4, 5}},
                                      {12, 8, {299, 678, 1780, 5547, 21167}}});

    void SetUp() override
    {
        std::filesystem::create_directory(gameDir);
        writeBytes(data, stock);
    }
    void TearDown() override
    {
        ::chmod(gameDir.c_str(), 0755);
        ::chmod(settingsDir.c_str(), 0755);
    }
};

// A game installed where the player may not create files: the copy goes to
// the settings folder, and Restore finds it there.
TEST_F(BackupFaults, ReadOnlyGameFolderKeepsTheCopyInTheSettingsFolder)
{
    const std::string result = inChild([&]() -> std::string {
        if (std::string why = makeUnwritable(top.path(), {gameDir}); !why.empty())
            return why;
        cvt::saveRanges(data, Ranges, 1, ini);
        std::string out = failureOf([&] { cvt::restoreDataFile(data, ini); });
        return out + "\n" + (readBytes(data) == stock ? "stock" : "not stock");
    });
    if (result.starts_with(Skip))
        GTEST_SKIP() << result;
    EXPECT_EQ(result, "(no failure)\nstock");
    const std::string kept = cvt::backupPlaces(data, settingsDir + "/").inSettings;
    EXPECT_EQ(readBytes(kept), stock);
    EXPECT_FALSE(std::filesystem::exists(data + ".original"));
}

// Nowhere to keep a copy: the command changes nothing and says why; told to
// go on without one, it still needs the settings to record the change; and
// Restore says why it has nothing.
TEST_F(BackupFaults, NoPlaceForTheCopyStopsTheChange)
{
    std::filesystem::create_directory(settingsDir);
    writeBytes(ini.fileName(), "");
    const std::string result = inChild([&]() -> std::string {
        if (std::string why = makeUnwritable(top.path(), {gameDir, settingsDir}); !why.empty())
            return why;
        std::string out = failureOf([&] { cvt::applyFlashOption(data, 1, ini); });
        out += "\n" + failureOf([&] { cvt::applyFlashOption(data, 1, ini, {.withoutCopy = true}); });
        out += "\n" + failureOf([&] { cvt::restoreDataFile(data, ini); });
        return out;
    });
    if (result.starts_with(Skip))
        GTEST_SKIP() << result;
    EXPECT_EQ(result, "No copy of the game's own values could be kept: neither the data file's "
                      "folder nor the settings folder may be written\nUnable to write to "
                          + ini.fileName() + "\nThere is nothing to restore: no copy of " + data
                          + " could be kept, as neither its folder nor the settings folder can be written");
    EXPECT_EQ(readBytes(data), stock);
}

// The disk fills while the copy is being written: nothing is left under the
// copy's name or a temporary one beside the data file, the copy goes to the
// settings folder instead, and the Save does its work.
TEST_F(BackupFaults, CopyCutShortByAFullDiskLeavesNothingHalfMade)
{
    std::vector<Record> records(400, Record{3, 0, {1500}});
    const std::string image = makeDataFile(records);  // 40 KB
    const std::string result = inChild([&]() -> std::string {
        if (std::string why = mountSmallFileSystem(gameDir); !why.empty())
            return why;
        writeBytes(data, image);  // 40 of the 64 KB: no room for a copy
        std::string out = failureOf([&] { cvt::saveRanges(data, Ranges, 0, ini); });
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(gameDir))
            names.push_back(entry.path().filename().string());
        for (const std::string& name : names)
            out += "\n" + name;
        out += readBytes(data) == image ? "\nunchanged" : "\nsaved";
        return out;
    });
    if (result.starts_with(Skip))
        GTEST_SKIP() << result;
    EXPECT_EQ(result, "(no failure)\nobjdat.dat\nsaved");
    EXPECT_EQ(readBytes(cvt::backupPlaces(data, settingsDir + "/").inSettings), image);
}

// No room for a copy anywhere (the game and the settings on one full disk):
// the change is refused with the reason; told to go on without a copy, it
// changes the file and records the values; Restore then says no copy was
// kept rather than that the file was never changed.
TEST_F(BackupFaults, ChangeWithoutACopyWhenTheDiskIsFull)
{
    std::vector<Record> records(400, Record{3, 0, {1500}});
    const std::string image = makeDataFile(records);  // 40 KB
    const std::string result = inChild([&]() -> std::string {
        if (std::string why = mountSmallFileSystem(top.path()); !why.empty())
            return why;
        std::filesystem::create_directory(gameDir);
        std::filesystem::create_directory(settingsDir);
        writeBytes(data, image);  // 40 of the 64 KB: no room for a copy
        std::string out = failureOf([&] { cvt::saveRanges(data, Ranges, 0, ini); });
        out += readBytes(data) == image ? "\nunchanged" : "\nsaved";
        out += "\n" + failureOf([&] {
            const cvt::CommandResult r = cvt::saveRanges(data, Ranges, 0, ini, {.withoutCopy = true});
            if (r.copy)
                throw cvt::UserError("a copy is reported: " + r.copy->path);
        });
        out += readBytes(data) == image ? "\nunchanged" : "\nsaved";
        out += "\n" + ini.readString(cvt::keys::Section, "acmax", "(acmax not recorded)");
        out += "\n" + failureOf([&] { cvt::restoreDataFile(data, ini); });
        for (const auto& entry : std::filesystem::recursive_directory_iterator(top.path()))
            if (entry.path().string().find(".original") != std::string::npos)
                out += "\ncopy: " + entry.path().string();
        return out;
    });
    if (result.starts_with(Skip))
        GTEST_SKIP() << result;
    EXPECT_EQ(result, "No copy of the game's own values could be kept: the disk is full\nunchanged\n"
                      "(no failure)\nsaved\n12000\nThere is nothing to restore: no copy of "
                          + data + " was kept when this program changed it");
}

// A Restore with nothing to put back leaves every page of the data file
// clean, as an unchanged Save does.
TEST_F(BackupFaults, RestoreOfAnUnchangedFileDirtiesNothing)
{
    std::vector<Record> records(3000, Record{4, 0, {}});
    records[5] = {3, 0, {1500, 2, 3, 4, 5}};
    records[2900] = {18, 0, {900, 2, 3, 4, 5}};
    const std::string big = makeDataFile(records);
    writeBytes(data, big);
    cvt::saveRanges(data, Ranges, 0, ini);
    cvt::restoreDataFile(data, ini);
    ASSERT_EQ(readBytes(data), big);

    const uint64_t before = cvt::test::bytesDirtiedByThisProcess();
    cvt::restoreDataFile(data, ini);
    EXPECT_EQ(cvt::test::bytesDirtiedByThisProcess() - before, 0u);
}

// One data file, whatever reaches it: through a link to it and through a
// hard link (as mod managers deploy), there is one copy and one record, and
// Restore through either name gives back the game's own bytes.
TEST_F(BackupFaults, OneCopyWhateverNameReachesTheFile)
{
    const std::string store = top.file("store");
    const std::string mods = top.file("mods");
    std::filesystem::create_directory(store);
    std::filesystem::create_directory(mods);
    std::filesystem::rename(data, store + "/objdat.dat");
    ASSERT_TRUE(cvt::test::makeSymbolicLink("../store/objdat.dat", data));
    std::filesystem::create_hard_link(store + "/objdat.dat", mods + "/objdat.dat");

    const cvt::CommandResult first = cvt::saveRanges(data, Ranges, 1, ini);
    ASSERT_TRUE(first.copy);
    EXPECT_EQ(first.copy->path, cvt::platform::fileIdentity(store + "/objdat.dat").path + ".original");
    const cvt::CommandResult second =
        cvt::setValues(mods + "/objdat.dat", {.ranges = {30000}, .option = {}}, ini);
    ASSERT_TRUE(second.copy);
    EXPECT_FALSE(second.copy->keptNow);
    EXPECT_EQ(second.copy->path, first.copy->path);
    EXPECT_EQ(second.copy->origin, cvt::CopyOrigin::GameOwn);
    EXPECT_EQ(cvt::test::namesIn(mods), std::vector<std::string>{"objdat.dat"});
    EXPECT_EQ(cvt::test::namesIn(gameDir), std::vector<std::string>{"objdat.dat"});

    cvt::restoreDataFile(mods + "/objdat.dat", ini);
    EXPECT_EQ(readBytes(data), stock);
}

// One run at a time changes the records of a settings folder: a command
// waits while another process holds them, and goes on as soon as that
// process is killed.
TEST_F(BackupFaults, ChangesWaitForTheRunHoldingTheSettings)
{
    std::filesystem::create_directory(settingsDir);
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t holder = ::fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        const cvt::platform::FolderLock lock(settingsDir, std::chrono::seconds(1));
        const char held = lock.outcome() == cvt::platform::FolderLock::Outcome::Held ? 'y' : 'n';
        if (::write(ready[1], &held, 1) != 1)
            ::_exit(1);
        ::pause();
        ::_exit(0);
    }
    char held = 0;
    ASSERT_EQ(::read(ready[0], &held, 1), 1);
    ASSERT_EQ(held, 'y');

    std::atomic<bool> done{false};
    std::string failure;
    std::thread run([&] {
        failure = failureOf([&] { cvt::saveRanges(data, Ranges, 1, ini); });
        done = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    EXPECT_FALSE(done);
    EXPECT_EQ(readBytes(data), stock);
    ::kill(holder, SIGKILL);
    ::waitpid(holder, nullptr, 0);
    run.join();
    ::close(ready[0]);
    ::close(ready[1]);
    EXPECT_EQ(failure, "(no failure)");
    EXPECT_NE(readBytes(data), stock);
}

}  // namespace
