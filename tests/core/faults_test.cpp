// Faults that real machines produce while the commands run: a full disk, a
// directory that refuses writes, a data file that goes away or changes under
// the program, another process writing the same file, no file handle left.
// Each is produced for real where the machine allows it (resource limits, a
// small private file system, a second descriptor) and through the file
// layer's write hook where it cannot be.
//
// Tests that change process-wide state (limits, signals, mounts) run their
// body in a forked child, which also turns a crash into a failed test
// instead of the end of the test program.

#include "common/errors.h"
#include "objdata/commands.h"
#include "objdata/remembered.h"
#include "objdata/objdat.h"
#include "platform/datafile.h"
#include "platform/fileio.h"
#include "platform/posix/posixfile.h"
#include "platform/plainaccess.h"
#include "support/processes.h"
#include "support/testfiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <sched.h>
#include <span>
#include <sys/mman.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using cvt::test::fieldAt;
using cvt::test::makeDataFile;
using cvt::test::namesIn;
using cvt::test::readBytes;
using cvt::test::Record;
using cvt::test::TempDir;
using cvt::test::writeBytes;

constexpr cvt::RangeValues Ranges{12000, 6100, 7200, 8300, 9400, 9000, 13500, 18600};
constexpr cvt::RangeValues OtherRanges{20000, 21000, 22000, 23000, 24000, 25000, 26000, 27000};

// Every kind of record the commands treat differently.
const std::vector<Record> Mixed = {
    {3, 0, {1, 2, 3, 4, 5}}, {12, 8, {}}, {4, 0, {}}, {18, 1, {}},
    {12, 3, {}},             {12, 8, {}}, {9, 0, {}}, {6, 2, {}},
};

// A settings file as a user leaves it after editing it by hand.
const std::string HandEdited =
    "; tuned for the big campaign\r\n[settings]\r\nacmax=9000\r\n"
    "startdir=/games/cv3d/objdat.dat\r\nflash=1\r\n\r\n[notes]\r\nwho=me\r\n";

// Empty when the two images are equal, else where they first part.
std::string firstDifference(const std::string& actual, const std::string& expected)
{
    if (actual == expected)
        return "";
    if (actual.size() != expected.size())
        return "size " + std::to_string(actual.size()) + ", expected " + std::to_string(expected.size());
    size_t at = 0;
    while (actual[at] == expected[at])
        ++at;
    return "first difference at byte " + std::to_string(at);
}

using cvt::test::failureOf;
using cvt::test::inChild;

constexpr const char* Skip = "skip: ";

bool skipped(const std::string& result)
{
    return result.rfind(Skip, 0) == 0;
}

// Gives this process a private view of the mounts, so that what it mounts
// disappears with it. Returns an empty string or the reason it cannot.
std::string privateMounts()
{
    if (::unshare(CLONE_NEWNS) != 0)
        return std::string(Skip) + "no private mount namespace: " + std::strerror(errno);
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return std::string(Skip) + "cannot make mounts private: " + std::strerror(errno);
    return "";
}

void setLimit(int resource, rlim_t soft)
{
    rlimit lim{};
    ::getrlimit(resource, &lim);
    lim.rlim_cur = soft;
    if (::setrlimit(resource, &lim) != 0)
        throw std::runtime_error("setrlimit failed");
}

// The sanitizer build's type checks open a pipe the first time they meet a
// class; with no descriptor left they would take our exceptions for bad
// objects. Meeting the classes once beforehand keeps them quiet.
void meetCheckedClassesOnce()
{
    failureOf([] { cvt::throwFileError(cvt::filecode::TooManyOpen); });
    failureOf([] { throw cvt::UserError("warm-up"); });
    // The settings store is reached both as itself and as the commands'
    // settings writer; a write into a missing folder touches no file.
    const cvt::IniStore nowhere("/nonexistent-corvtest-folder/cvtk.INI");
    const cvt::SettingsWriter& writer = nowhere;
    failureOf([&] { writer.writeInteger("settings", "flash", 0); });
    failureOf([&] { nowhere.writeInteger("settings", "flash", 0); });
}

// An open-files limit that leaves exactly `free` descriptors to open.
rlim_t limitLeaving(int free)
{
    std::vector<int> opened;
    for (int i = 0; i < free + 1; ++i) {
        const int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            throw std::runtime_error("cannot open /dev/null");
        opened.push_back(fd);
    }
    for (int fd : opened)
        ::close(fd);
    return static_cast<rlim_t>(opened.back());
}

class Faults : public testing::Test {
protected:
    void TearDown() override
    {
        cvt::platform::setFieldStoreHook(nullptr);
        cvt::platform::refuseMappingsForTests(false);
    }

    // Save stores the range keys only once the data file is done with.
    void expectNoRangeKeys()
    {
        for (const cvt::Category& c : cvt::Categories)
            EXPECT_EQ(ini.readString("settings", c.settingsKey, "none"), "none") << c.settingsKey;
    }

    TempDir dir;
    std::string data = dir.file("objdat.dat");
    std::string iniPath = dir.file("cvtk.INI");
    cvt::IniStore ini{iniPath};
};

// The disk fills at each write of a Save in turn: every write before it
// stays, nothing after it lands, the file keeps its size, no range key is
// stored, and a Save once there is room again finishes the job.
TEST_F(Faults, DiskFullAtEachDataFileWriteKeepsTheWritesBeforeIt)
{
    const std::string before = makeDataFile(Mixed);
    writeBytes(data, before);

    std::vector<std::string> beforeWrite;  // the file as each write found it
    cvt::platform::setFieldStoreHook([&](int64_t) { beforeWrite.push_back(readBytes(data)); });
    cvt::saveRanges(data, Ranges, 1, ini);
    cvt::platform::setFieldStoreHook(nullptr);
    const std::string complete = readBytes(data);
    ASSERT_GE(beforeWrite.size(), 15u);  // six ranges and two presets

    for (size_t k = 0; k < beforeWrite.size(); ++k) {
        writeBytes(data, before);
        std::filesystem::remove(iniPath);
        size_t writes = 0;
        cvt::platform::setFieldStoreHook([&](int64_t) {
            if (writes++ == k)
                cvt::platform::throwTransferError(ENOSPC);
        });
        EXPECT_EQ(failureOf([&] { cvt::saveRanges(data, Ranges, 1, ini); }), "Disk full")
            << "write " << k;
        cvt::platform::setFieldStoreHook(nullptr);

        const std::string after = readBytes(data);
        ASSERT_EQ(after.size(), before.size());
        EXPECT_EQ(firstDifference(after, beforeWrite[k]), "") << "disk full at write " << k;
        expectNoRangeKeys();

        cvt::saveRanges(data, Ranges, 1, ini);
        EXPECT_EQ(firstDifference(readBytes(data), complete), "")
            << "Save after the disk full at write " << k;
    }
}

// A data file with holes on a file system that is full: storing a range in
// a page the file has not yet got needs a block the disk no longer has.
// This is a full disk for real, in a small file system of our own.
TEST_F(Faults, DiskFullForRealOnAFileWithHoles)
{
    // Record 613 starts at 61400: its code lies in page 14, its ranges at
    // 61440, the first byte of page 15, which is a hole.
    constexpr uint32_t HoleRecord = 613;
    constexpr size_t PageSize = 4096;
    constexpr size_t Written = 15 * PageSize;
    static_assert(cvt::layout::recordBase(HoleRecord) + 40 == Written);
    std::vector<Record> records(700, Record{5, 0, {}});
    records[0] = {3, 0, {}};
    records[HoleRecord - 1] = {18, 0, {}};
    records[HoleRecord] = {3, 0, {}};
    const std::string image = makeDataFile(records);
    const std::string mountPoint = dir.file("small");
    ASSERT_EQ(::mkdir(mountPoint.c_str(), 0755), 0);

    const std::string result = inChild([&]() -> std::string {
        if (std::string why = privateMounts(); !why.empty())
            return why;
        if (::mount("corvtest", mountPoint.c_str(), "tmpfs", 0, "size=64k") != 0)
            return std::string(Skip) + "cannot mount a small file system: " + std::strerror(errno);
        const std::string path = mountPoint + "/objdat.dat";
        {
            int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
            if (fd < 0 || ::write(fd, image.data(), Written) != static_cast<ssize_t>(Written)
                || ::ftruncate(fd, static_cast<off_t>(image.size())) != 0)
                return "cannot lay out the file with holes";
            ::close(fd);
        }
        // Fill every block that is left.
        int fill = ::open((mountPoint + "/filler").c_str(), O_WRONLY | O_CREAT, 0644);
        const std::string block(PageSize, 'f');
        while (::write(fill, block.data(), block.size()) > 0) {
        }
        if (errno != ENOSPC && errno != EFBIG)
            return std::string("filling stopped with ") + std::strerror(errno);
        ::close(fill);

        std::string text = failureOf([&] { cvt::saveRanges(path, Ranges, 0, ini); });
        writeBytes(dir.file("after.dat"), readBytes(path));
        return text;
    });
    if (skipped(result))
        GTEST_SKIP() << result;
    EXPECT_EQ(result, "Disk full");

    const std::string after = readBytes(dir.file("after.dat"));
    ASSERT_EQ(after.size(), image.size());
    std::string expected = image.substr(0, Written) + std::string(image.size() - Written, '\0');
    auto put = [&](uint32_t record, int32_t v) {
        for (int i = 0; i < 4; ++i)
            expected[cvt::layout::recordBase(record) + 40 + i] =
                static_cast<char>(static_cast<uint32_t>(v) >> (8 * i));
    };
    put(0, 12000);
    put(HoleRecord - 1, 18600);
    EXPECT_EQ(firstDifference(after, expected), "");
    expectNoRangeKeys();
}

// Another process cuts the data file short while Save runs: before the
// first store, at the last record's store, to inside the last page, or past
// every field. Pages past the new end are gone from under the mapping; plain
// writes at an offset past it would lengthen the file with zeros. Either way
// the Save must fail with "Read beyond end of file", must not lengthen the
// file, and leaves each field inside either as it was or as saved.
TEST_F(Faults, DataFileCutShortDuringSave)
{
    const struct {
        const char* what;
        uint32_t records;
        int64_t atStore;  // the store before which the file is cut
        off_t left;
    } cases[] = {
        {"later pages gone", 300, 140, 4000},  // records 0 to 38 and part of the first page
        {"cut inside the only page", 39, 140, 2000},
        {"cut inside the last page", 80, 140, 6000},
        {"cut at the last record's store", 300, 30040, 5000},
        {"cut through the last field", 300, 30040, 30042},
        {"cut past every field", 300, 30040, 30050},
    };
    for (const auto& c : cases) {
        for (const bool plain : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (plain ? ", plain reads and writes" : ", mapping"));
            const std::string before = makeDataFile(std::vector<Record>(c.records, Record{3, 0, {}}));
            writeBytes(data, before);
            const std::string result = inChild([&]() -> std::string {
                cvt::platform::refuseMappingsForTests(plain);
                const int other = ::open(data.c_str(), O_RDWR);
                cvt::platform::setFieldStoreHook([&](int64_t offset) {
                    if (offset == c.atStore && ::ftruncate(other, c.left) != 0)
                        throw std::runtime_error("ftruncate failed");
                });
                std::string texts = failureOf([&] { cvt::saveRanges(data, Ranges, 0, ini); });
                cvt::platform::setFieldStoreHook(nullptr);
                writeBytes(dir.file("after.dat"), readBytes(data));
                // The file is whole again: the next Save runs as usual.
                writeBytes(data, before);
                texts += "\n" + failureOf([&] { cvt::saveRanges(data, Ranges, 0, ini); });
                return texts;
            });
            EXPECT_EQ(result, "Read beyond end of file\n(no failure)");

            const std::string after = readBytes(dir.file("after.dat"));
            ASSERT_EQ(after.size(), static_cast<size_t>(c.left));
            const std::string saved = cvt::test::walkSave(before, Ranges, 0).bytes;
            for (size_t at = 0; at < after.size(); ++at) {
                if (after[at] != before[at]) {
                    ASSERT_EQ(after[at], saved[at]) << "byte " << at;
                }
            }
            EXPECT_EQ(fieldAt(readBytes(data), cvt::layout::recordBase(c.records - 1) + 40), 12000);
        }
    }
}

// Bytes copied out of a read after the file was cut under the mapping read
// as zeros; whoever copied them (the backup) must learn that they are not
// the file's. Bytes past a cut inside the last page are zeros without any
// fault; pages wholly past it fault.
TEST_F(Faults, BytesLostAfterTheyWereReadAreToldApart)
{
    const std::string image = makeDataFile(std::vector<Record>(300, Record{3, 0, {}}));
    const struct {
        const char* what;
        off_t left;  // -1: not cut
        bool readAgain;
    } cases[] = {
        {"nothing lost", -1, false},
        {"later pages gone", 5000, false},
        {"later pages gone, then another read", 5000, true},
        {"cut inside the last page", 30000, false},
    };
    for (const auto& c : cases) {
        for (const bool plain : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (plain ? ", plain reads" : ", mapping"));
            writeBytes(data, image);
            const std::string result = inChild([&]() -> std::string {
                cvt::platform::refuseMappingsForTests(plain);
                cvt::platform::DataFile file(data);
                const auto bytes = file.read(0, image.size());
                if (c.left >= 0 && ::truncate(data.c_str(), c.left) != 0)
                    return "truncate failed";
                const std::string copy(bytes.begin(), bytes.end());
                if (c.readAgain)
                    (void)file.read(0, 100);
                return file.readsHold() ? "holds" : "lost";
            });
            EXPECT_EQ(result, c.left < 0 ? "holds" : "lost");
        }
    }
}

// A Save that changes nothing leaves the data file alone: its modification
// time, its pages (none dirtied, so nothing is written back) and its holes.
// The file has a hole where records of codes the program leaves alone would
// be, and its pages are clean before the Save.
TEST_F(Faults, UnchangedSaveTouchesNothing)
{
    std::vector<Record> records(2000, Record{0, 0, {}});
    for (uint32_t i = 0; i < 300; ++i)
        records[i] = Mixed[i % Mixed.size()];
    const std::string image = makeDataFile(records);
    constexpr size_t Written = 8 * 4096;  // the rest is a hole of zeros: code 0
    const std::string sparse = image.substr(0, Written) + std::string(image.size() - Written, '\0');

    class NoSettings : public cvt::SettingsWriter {
    public:
        void writeInteger(const std::string&, const std::string&, int32_t) const override {}
        void writeIntegers(const std::string&, std::span<const cvt::IntegerKey>) const override {}
    };

    for (const bool plain : {false, true}) {
        SCOPED_TRACE(plain ? "plain reads and writes" : "mapping");
        cvt::platform::refuseMappingsForTests(plain);
        std::filesystem::remove(data);
        {
            const int fd = ::open(data.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
            ASSERT_GE(fd, 0);
            ASSERT_EQ(::write(fd, image.data(), Written), static_cast<ssize_t>(Written));
            ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(image.size())), 0);
            ::close(fd);
        }
        cvt::saveRangesToDataFile(data, Ranges, 1, NoSettings());
        const std::string saved = readBytes(data);
        ASSERT_NE(saved.substr(0, Written), sparse.substr(0, Written));

        // Write-back done and an old time set; then the same Save again.
        const int fd = ::open(data.c_str(), O_RDWR);
        ASSERT_EQ(::fsync(fd), 0);
        const timespec old[2] = {{946684800, 0}, {946684800, 0}};
        ASSERT_EQ(::futimens(fd, old), 0);
        struct stat st {};
        ASSERT_EQ(::fstat(fd, &st), 0);
        const blkcnt_t blocks = st.st_blocks;
        const uint64_t dirtiedBefore = cvt::test::bytesDirtiedByThisProcess();

        cvt::saveRangesToDataFile(data, Ranges, 1, NoSettings());

        EXPECT_EQ(cvt::test::bytesDirtiedByThisProcess() - dirtiedBefore, 0u);
        ASSERT_EQ(::fstat(fd, &st), 0);
        EXPECT_EQ(st.st_mtim.tv_sec, 946684800);
        EXPECT_EQ(st.st_blocks, blocks);
        EXPECT_EQ(readBytes(data), saved);
        ::close(fd);
    }
    cvt::platform::refuseMappingsForTests(false);
}

// The disk refuses the flush for real: the data file lives on a small file
// system of its own whose storage runs out underneath it, so its write-back
// fails. Save must say so and record nothing in the settings file.
TEST_F(Faults, RefusedFlushIsToldAndNothingIsRecorded)
{
    const std::string backing = dir.file("backing");
    const std::string mountPoint = dir.file("game");
    ASSERT_EQ(::mkdir(backing.c_str(), 0755), 0);
    ASSERT_EQ(::mkdir(mountPoint.c_str(), 0755), 0);
    std::vector<Record> records(400, Record{3, 0, {}});
    const std::string image = makeDataFile(records);
    writeBytes(iniPath, HandEdited);

    const std::string result = inChild([&]() -> std::string {
        if (std::string why = privateMounts(); !why.empty())
            return why;
        if (::mount("corvtest", backing.c_str(), "tmpfs", 0, "size=4m") != 0)
            return std::string(Skip) + "cannot mount a small file system: " + std::strerror(errno);
        const std::string disk = backing + "/disk.img";
        const std::string make = "truncate -s 8M " + disk + " && mkfs.ext2 -q -F -N 64 " + disk
                                 + " >/dev/null 2>&1 && mount -o loop " + disk + " " + mountPoint
                                 + " 2>/dev/null";
        if (std::system(make.c_str()) != 0)
            return std::string(Skip) + "cannot make a loop file system (mkfs.ext2, mount -o loop)";
        const std::string path = mountPoint + "/objdat.dat";
        // The data file's blocks reach the disk only at its first flush...
        writeBytes(path, image);
        // ...and by then the storage beneath the disk is full.
        int fill = ::open((backing + "/filler").c_str(), O_WRONLY | O_CREAT, 0644);
        const std::string block(65536, 'f');
        while (::write(fill, block.data(), block.size()) > 0) {
        }
        ::close(fill);
        int stores = 0;
        cvt::platform::setFieldStoreHook([&](int64_t) { ++stores; });
        std::string text = failureOf([&] { cvt::saveRanges(path, Ranges, 0, ini); });
        cvt::platform::setFieldStoreHook(nullptr);
        return text + " after " + std::to_string(stores) + " stores";
    });
    if (skipped(result))
        GTEST_SKIP() << result;
    // Every store went through; the flush met the storage's lack of space.
    EXPECT_EQ(result, "Disk full after 400 stores");
    // The values were forgotten before the first store and never recorded:
    // the settings claim nothing the file may lack.
    const cvt::IniStore after(iniPath);
    for (const std::string& key : cvt::valueKeys())
        EXPECT_EQ(after.readString("settings", key, "none"), "none") << key;
    EXPECT_EQ(after.readString("notes", "who", ""), "me");
}

#if defined(__SANITIZE_ADDRESS__)
#define CORV_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CORV_ASAN 1
#endif
#endif

// The data file's guard must not swallow a fault anywhere else: that still
// ends the program as it would without the guard.
TEST_F(Faults, FaultOutsideTheDataFileStillEndsTheProgram)
{
#ifdef CORV_ASAN
    GTEST_SKIP() << "AddressSanitizer reports the fault itself";
#else
    writeBytes(data, makeDataFile(Mixed));
    writeBytes(dir.file("other.bin"), std::string(3 * 4096, 'x'));
    const std::string result = inChild([&]() -> std::string {
        setLimit(RLIMIT_CORE, 0);
        cvt::applyFlashOption(data, 1, ini);  // the guard is in place from now on
        const int fd = ::open(dir.file("other.bin").c_str(), O_RDWR);
        void* p = ::mmap(nullptr, 3 * 4096, PROT_READ, MAP_SHARED, fd, 0);
        if (p == MAP_FAILED || ::ftruncate(fd, 0) != 0)
            return "cannot set up the foreign mapping";
        volatile const char* bytes = static_cast<const char*>(p);
        return std::string("survived, read ") + bytes[5000];
    });
    EXPECT_EQ(result, "child killed by signal 7 (Bus error)");
#endif
}

// The settings file cannot be written: the disk is full or the program's
// directory refuses writes. Both the plain write and a whole Save say so
// with the file's full path, the old file stays byte for byte, and no
// temporary file is left beside it.
TEST_F(Faults, RefusedSettingsWriteKeepsTheOldFile)
{
    const std::string programDir = dir.file("program");
    ASSERT_EQ(::mkdir(programDir.c_str(), 0755), 0);
    const std::string settings = programDir + "/cvtk.INI";
    const cvt::IniStore store(settings);

    const struct {
        const char* what;
        std::function<std::string()> arm;  // empty when armed, else why not
    } faults[] = {
        {"disk full",
         [] {
             // The limit stands in for the end of the disk: writes past it
             // fail with EFBIG instead of killing the process.
             std::signal(SIGXFSZ, SIG_IGN);
             setLimit(RLIMIT_FSIZE, 16);
             return std::string();
         }},
        {"read-only directory",
         [&] {
             if (::geteuid() != 0)  // an ordinary user is refused by the mode
                 return ::chmod(programDir.c_str(), 0555) == 0 ? std::string() : "chmod failed";
             // Root writes anywhere the mode forbids; a read-only mount stops it.
             if (std::string why = privateMounts(); !why.empty())
                 return why;
             if (::mount(programDir.c_str(), programDir.c_str(), nullptr, MS_BIND, nullptr) != 0
                 || ::mount(nullptr, programDir.c_str(), nullptr,
                            MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
                 return std::string(Skip) + "cannot mount read-only: " + std::strerror(errno);
             return std::string();
         }},
    };
    for (const auto& fault : faults) {
        SCOPED_TRACE(fault.what);
        writeBytes(settings, HandEdited);
        writeBytes(data, makeDataFile(Mixed));

        const std::string result = inChild([&]() -> std::string {
            if (std::string why = fault.arm(); !why.empty())
                return why;
            std::string texts = failureOf([&] { store.writeInteger("settings", "acmax", 123456789); });
            texts += "\n" + failureOf([&] { store.writeString("settings", "startdir", "/x/objdat.dat"); });
            texts += "\n" + failureOf([&] { cvt::saveRanges(data, Ranges, 1, store); });
            return texts;
        });
        ::chmod(programDir.c_str(), 0755);
        if (skipped(result)) {
            std::cout << "[  SKIPPED ] " << fault.what << ": " << result << "\n";
            continue;
        }
        const std::string refused = "Unable to write to " + settings;
        // A full disk takes no copy either, which stops Save first.
        const std::string save = std::string(fault.what) == "disk full"
                                     ? "No copy of the game's own values could be kept: the disk is full"
                                     : refused;
        EXPECT_EQ(result, refused + "\n" + refused + "\n" + save);
        EXPECT_EQ(readBytes(settings), HandEdited);
        EXPECT_EQ(namesIn(programDir), std::vector<std::string>{"cvtk.INI"});
        // Save could not first forget what it changes, so it changed nothing.
        EXPECT_EQ(readBytes(data), makeDataFile(Mixed));
    }
}

// Between start-up and Save the data file disappears, is replaced by a
// directory, loses every write permission bit, or its folder goes: Save
// fails with the matching text and writes nothing anywhere.
TEST_F(Faults, DataFileChangedBetweenStartAndSave)
{
    const std::string folder = dir.file("game");
    const std::string path = folder + "/objdat.dat";

    const struct {
        const char* what;
        std::function<void()> change;
        const char* text;
    } cases[] = {
        {"file deleted", [&] { std::filesystem::remove(path); }, "File not found"},
        {"replaced by a directory",
         [&] {
             std::filesystem::remove(path);
             std::filesystem::create_directory(path);
         },
         "File access denied"},
        {"no write permission", [&] { ::chmod(path.c_str(), 0444); }, "File access denied"},
        {"owner may only read", [&] { ::chmod(path.c_str(), 0400); }, "File access denied"},
        {"folder renamed", [&] { std::filesystem::rename(folder, folder + ".old"); },
         "Invalid filename"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(folder);
        std::filesystem::remove_all(folder + ".old");
        std::filesystem::create_directory(folder);
        writeBytes(path, makeDataFile(Mixed));
        writeBytes(iniPath, HandEdited);
        cvt::saveRanges(path, Ranges, 0, ini);  // the program works at first
        const std::string settingsBefore = readBytes(iniPath);
        const std::string dataBefore = readBytes(path);

        c.change();
        EXPECT_EQ(failureOf([&] { cvt::saveRanges(path, OtherRanges, 1, ini); }), c.text);
        EXPECT_EQ(failureOf([&] { cvt::applyFlashOption(path, 1, ini); }), c.text);
        EXPECT_EQ(readBytes(iniPath), settingsBefore);
        if (cvt::platform::fileExists(path)) {
            EXPECT_EQ(firstDifference(readBytes(path), dataBefore), "");
        }
    }
}

// Bytes of the data file that the commands do not address: the header
// around the count and every record's +8 to +39 and +60 to +99.
bool opaque(size_t offset)
{
    if (offset < 100)
        return offset < 20 || offset >= 22;
    const size_t at = (offset - 100) % 100;
    return (at >= 8 && at < 40) || at >= 60;
}

// Another process writes bytes the commands do not address through its own
// descriptor between every two writes of a Save: all of its bytes survive,
// and the Save's own fields come out as without it.
TEST_F(Faults, OtherWriterBetweenFieldWritesKeepsItsBytes)
{
    const std::string before = makeDataFile(Mixed);
    writeBytes(data, before);
    cvt::saveRanges(data, Ranges, 1, ini);
    const std::string alone = readBytes(data);

    writeBytes(data, before);
    std::string theirs = before;  // the file as the other writer means it to be
    const int other = ::open(data.c_str(), O_RDWR);
    ASSERT_GE(other, 0);
    int round = 0;
    cvt::platform::setFieldStoreHook([&](int64_t) {
        ++round;
        for (size_t off = 0; off < theirs.size(); ++off)
            if (opaque(off) && (off + static_cast<size_t>(round)) % 3 == 0)
                theirs[off] = static_cast<char>(round);
        // One write per run of opaque bytes, never touching any other byte.
        for (size_t off = 0; off < theirs.size();) {
            size_t end = off;
            while (end < theirs.size() && opaque(end))
                ++end;
            if (end > off) {
                ASSERT_EQ(::pwrite(other, theirs.data() + off, end - off, static_cast<off_t>(off)),
                          static_cast<ssize_t>(end - off));
            }
            off = end + 1;
        }
    });
    cvt::saveRanges(data, Ranges, 1, ini);
    cvt::platform::setFieldStoreHook(nullptr);
    ::close(other);
    ASSERT_GT(round, 10);

    const std::string after = readBytes(data);
    ASSERT_EQ(after.size(), before.size());
    for (size_t off = 0; off < after.size(); ++off)
        ASSERT_EQ(after[off], opaque(off) ? theirs[off] : alone[off]) << "byte " << off;
}

// The same with a real second process that sweeps the file once, record by
// record, while Saves run back to back: each of its bytes is written once,
// so one lost to a Save would stay lost.
TEST_F(Faults, OtherProcessWritingDuringSavesKeepsItsBytes)
{
    constexpr uint32_t Count = 3000;
    std::vector<Record> records;
    for (uint32_t i = 0; i < Count; ++i)
        records.push_back(Mixed[i % Mixed.size()]);
    const std::string before = makeDataFile(records);
    writeBytes(data, before);
    // The settings file on a memory file system, so that the Saves are quick
    // enough to overlap the sweep many times.
    std::unique_ptr<cvt::IniStore> fast;
    std::string fastIni;
    if (::access("/dev/shm", W_OK) == 0) {
        fastIni = "/dev/shm/corvtest-" + std::to_string(::getpid()) + ".INI";
        fast = std::make_unique<cvt::IniStore>(fastIni);
    }
    const cvt::IniStore& store = fast ? *fast : ini;

    std::fflush(nullptr);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const int fd = ::open(data.c_str(), O_RDWR);
        std::string mine(60, '\0');
        for (uint32_t i = 0; i < Count && fd >= 0; ++i) {
            const auto base = static_cast<off_t>(cvt::layout::recordBase(i));
            std::fill(mine.begin(), mine.end(), static_cast<char>(0x40 + i % 31));
            if (::pwrite(fd, mine.data(), 32, base + 8) != 32
                || ::pwrite(fd, mine.data(), 40, base + 60) != 40)
                ::_exit(2);
            if (i % 10 == 0)
                ::usleep(200);
        }
        ::_exit(fd >= 0 ? 0 : 1);
    }
    int saves = 0;
    int status = 0;
    for (;;) {
        cvt::saveRanges(data, saves % 2 ? OtherRanges : Ranges, saves % 2, store);
        ++saves;
        const pid_t done = ::waitpid(child, &status, WNOHANG);
        if (done == child)
            break;
        ASSERT_EQ(done, 0);
    }
    if (fast)
        std::filesystem::remove(fastIni);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_GE(saves, 2);

    const int last = saves - 1;
    const cvt::RangeValues& lastRanges = last % 2 ? OtherRanges : Ranges;
    const std::string after = readBytes(data);
    ASSERT_EQ(after.size(), before.size());
    for (uint32_t i = 0; i < Count; ++i) {
        const size_t base = static_cast<size_t>(cvt::layout::recordBase(i));
        const std::string expectedOpaque(32, static_cast<char>(0x40 + i % 31));
        ASSERT_EQ(after.substr(base + 8, 32), expectedOpaque) << "record " << i;
        ASSERT_EQ(after.substr(base + 60, 40), expectedOpaque + expectedOpaque.substr(0, 8))
            << "record " << i;
        const Record& r = records[i];
        if (r.code == 12 && r.subCode == 8) {
            ASSERT_EQ(fieldAt(after, base + 40), cvt::flashPresetFor(last % 2).ranges[0]);
        } else if (auto idx = cvt::categoryIndex(r.code)) {
            ASSERT_EQ(fieldAt(after, base + 40), lastRanges[*idx]) << "record " << i;
        }
    }
    EXPECT_EQ(after.substr(0, 100), before.substr(0, 100));
    std::cout << "[          ] " << saves << " Saves ran while the other process wrote\n";
}

// No file handle is left: with none at all, or only one (the data file's
// type is checked through a handle of its own before it is opened for
// writing), the data file cannot be opened and nothing is written. With two,
// the whole Save goes through: the data file is closed before the settings
// file is written. Reads of the settings never fail, they give their
// defaults.
TEST_F(Faults, TooManyOpenFiles)
{
    const std::string before = makeDataFile(Mixed);
    writeBytes(data, before);
    writeBytes(iniPath, HandEdited);
    // The settings folder's lock holds one for the whole command.
    for (int spare : {0, 1, 2}) {
        SCOPED_TRACE(spare);
        const std::string none = inChild([&] {
            meetCheckedClassesOnce();
            setLimit(RLIMIT_NOFILE, limitLeaving(spare));
            std::string out = failureOf([&] { cvt::saveRanges(data, Ranges, 1, ini); });
            out += "\n" + failureOf([&] { cvt::applyFlashOption(data, 1, ini); });
            out += "\n" + std::to_string(ini.readInteger("settings", "acmax", 1000));
            out += "\n" + ini.readString("settings", "startdir", "c:\\");
            return out;
        });
        EXPECT_EQ(none, spare == 0 ? "Too many open files\nToo many open files\n1000\nc:\\"
                                   : "Too many open files\nToo many open files\n9000\n/games/cv3d/objdat.dat");
        EXPECT_EQ(firstDifference(readBytes(data), before), "");
        EXPECT_EQ(readBytes(iniPath), HandEdited);
    }

    const std::string two = inChild([&] {
        meetCheckedClassesOnce();
        setLimit(RLIMIT_NOFILE, limitLeaving(3));
        return failureOf([&] { cvt::saveRanges(data, Ranges, 1, ini); });
    });
    EXPECT_EQ(two, "(no failure)");
    EXPECT_EQ(ini.readInteger("settings", "firemax", 0), 18600);
    // The copy of the file kept before its first change, and no temporary file.
    EXPECT_EQ(namesIn(dir.path()),
              (std::vector<std::string>{"cvtk.INI", "objdat.dat", "objdat.dat.original"}));
    EXPECT_EQ(fieldAt(readBytes(data), 100 + 40), 12000);
}

}  // namespace
