// What only Windows has: drive letters and backslashes, device names, names
// outside the ANSI code page, read-only attributes and sharing modes. Each
// bad input gets the program's own text, never a hang or a crash.

#include "common/errors.h"
#include "common/utf16.h"
#include "objdata/remembered.h"
#include "objdata/commands.h"
#include "objdata/datafilelocation.h"
#include "platform/fileio.h"
#include "platform/datafile.h"
#include "platform/plainaccess.h"
#include "platform/profile.h"
#include "platform/win/arguments.h"
#include "platform/win/devices.h"
#include "platform/win/paths.h"
#include "platform/win/systemerrors.h"
#include "settings/cvtkini.h"
#include "support/testfiles.h"
#include "support/winfiles.h"

#include <gtest/gtest.h>
#include <shellapi.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>

namespace {

using cvt::test::TempDir;

// "Ωmega Spiel – ü": characters no single ANSI code page holds together.
const std::string Unicode = "\xCE\xA9mega Spiel \xE2\x80\x93 \xC3\xBC";

// What the option command says about the data file at `path`; it reads the
// whole record table and writes the preset, so every kind of access is met.
std::string optionFailure(const std::string& path, const cvt::IniStore& ini)
{
    return cvt::test::failureOf([&] { cvt::applyFlashOption(path, 1, ini); });
}

std::string writeFailure(const cvt::IniStore& ini)
{
    return cvt::test::failureOf([&] { ini.writeString("settings", "startdir", "x"); });
}

TEST(WindowsPaths, DirectoryPartEndsAtBackslashColonOrSlash)
{
    const struct {
        const char* path;
        const char* directory;
    } cases[] = {
        {"D:\\Game\\OBJDAT.DAT", "D:\\Game\\"},
        {"D:objdat.dat", "D:"},
        {"D:/Game/objdat.dat", "D:/Game/"},
        {"D:\\Game/sub\\copydat.dat", "D:\\Game/sub\\"},
        {"\\\\server\\share\\objdat.dat", "\\\\server\\share\\"},
        {"objdat.dat", ""},
        {"c:\\", "c:\\"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cvt::directoryPart(c.path), c.directory) << c.path;
}

TEST(WindowsPaths, DataFileFoundInAnyCaseUnderAUnicodeFolder)
{
    TempDir root;
    const std::string folder = root.file(Unicode) + "\\";
    ASSERT_TRUE(std::filesystem::create_directory(cvt::test::fsPath(folder)));
    cvt::test::writeBytes(folder + "OBJDAT.DAT", "x");

    const auto found = cvt::findDataFileIn(folder);
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(*found, folder + "OBJDAT.DAT");
    EXPECT_TRUE(cvt::platform::fileExists(*found));
    // The stored path may name another file of that folder.
    EXPECT_EQ(cvt::findDataFileIn(cvt::directoryPart(folder + "copydat.dat")), found);
    EXPECT_FALSE(cvt::findDataFileIn(root.file("nothere") + "\\").has_value());
}

TEST(WindowsPaths, NeitherDevicesNorFoldersCountAsFiles)
{
    TempDir dir;
    cvt::test::writeBytes(dir.file("objdat.dat"), "x");
    EXPECT_TRUE(cvt::platform::fileExists(dir.file("objdat.dat")));
    for (const std::string& path : {std::string("CON"), std::string("NUL"), std::string("COM1"),
                                    dir.file("nul"), dir.file("COM1.dat"), std::string("\\\\.\\NUL"),
                                    dir.path(), dir.file("nothere.dat"), std::string()}) {
        EXPECT_FALSE(cvt::platform::fileExists(path)) << path;
        EXPECT_FALSE(cvt::platform::clearAttributes(path)) << path;
        std::string text;
        EXPECT_FALSE(cvt::platform::readWholeFile(path, text)) << path;
    }
}

TEST(WindowsPaths, PickedFileLosesEveryAttribute)
{
    TempDir dir;
    const std::string path = dir.file(Unicode + ".dat");
    cvt::test::writeBytes(path, "x");
    cvt::test::setFileAttributes(path, cvt::test::ReadOnlyAttribute | cvt::test::HiddenAttribute);
    EXPECT_TRUE(cvt::platform::clearAttributes(path));
    // Wine reports every file as ready for archiving, so only these two are checked.
    EXPECT_EQ(cvt::test::fileAttributes(path)
                  & (cvt::test::ReadOnlyAttribute | cvt::test::HiddenAttribute),
              0u);
}

// A game under Program Files with a per-user copy in VirtualStore: every
// way of choosing the file (the welcome window's, Open's, the command
// line's) edits the copy the game reads, and startdir keeps the pick.
TEST(WindowsPaths, EveryChoiceEditsTheCopyTheGameReads)
{
    const char* programFiles = std::getenv("ProgramFiles");
    const char* localAppData = std::getenv("LOCALAPPDATA");
    ASSERT_TRUE(programFiles && localAppData);
    const std::string game = "CorvtuneTest" + std::to_string(::GetCurrentProcessId());
    const std::string programFolder = std::string(programFiles) + "\\" + game;
    const std::string copyFolder = std::string(localAppData) + "\\VirtualStore\\"
                                   + std::filesystem::path(programFiles).filename().string()
                                   + "\\" + game;
    const std::string original = programFolder + "\\objdat.dat";
    const std::string copy = copyFolder + "\\objdat.dat";
    std::filesystem::create_directories(programFolder);
    std::filesystem::create_directories(copyFolder);
    cvt::test::writeBytes(original, "stock");
    cvt::test::writeBytes(copy, "copy");
    struct Cleanup {
        std::string a, b;
        ~Cleanup()
        {
            std::error_code ec;
            std::filesystem::remove_all(a, ec);
            std::filesystem::remove_all(b, ec);
        }
    } cleanup{programFolder, copyFolder};

    TempDir dir;
    const cvt::IniStore ini(dir.file("cvtk.INI"));
    const auto isCopy = [&](const std::string& path) {
        return std::filesystem::equivalent(path, copy);
    };
    EXPECT_TRUE(isCopy(cvt::dataFileToEdit(original)));

    const auto opened = cvt::chooseDataFile(
        ini, []() -> std::optional<std::string> { return std::nullopt; });
    EXPECT_FALSE(opened);
    const auto picked = cvt::chooseDataFile(
        ini, [&]() -> std::optional<std::string> { return original; });
    ASSERT_TRUE(picked);
    EXPECT_TRUE(isCopy(*picked));
    EXPECT_EQ(ini.readString("settings", "startdir", ""), original);

    const auto located = cvt::locateDataFile(
        ini, []() -> std::optional<std::string> { return std::nullopt; });
    EXPECT_FALSE(located.cancelled);
    EXPECT_TRUE(isCopy(located.path));

    // A file in a folder of one's own is edited as it is.
    const std::string own = dir.file("objdat.dat");
    cvt::test::writeBytes(own, "own");
    EXPECT_EQ(cvt::dataFileToEdit(own), own);
}

TEST(WindowsPaths, ExtendedLengthFormOfFullPaths)
{
    const struct {
        const wchar_t* full;
        const wchar_t* extended;
    } cases[] = {
        {L"C:\\Games\\CV3D\\objdat.dat", L"\\\\?\\C:\\Games\\CV3D\\objdat.dat"},
        {L"d:/Games/objdat.dat", L"\\\\?\\d:\\Games\\objdat.dat"},
        {L"C:\\", L"\\\\?\\C:\\"},
        {L"\\\\server\\share\\CV3D\\objdat.dat", L"\\\\?\\UNC\\server\\share\\CV3D\\objdat.dat"},
        {L"//server/share/objdat.dat", L"\\\\?\\UNC\\server\\share\\objdat.dat"},
        // Already long, a device, or not full: left alone.
        {L"\\\\?\\C:\\Games\\objdat.dat", L"\\\\?\\C:\\Games\\objdat.dat"},
        {L"\\\\?\\UNC\\server\\share\\x", L"\\\\?\\UNC\\server\\share\\x"},
        {L"\\\\.\\COM1", L"\\\\.\\COM1"},
        {L"\\??\\C:\\x", L"\\??\\C:\\x"},
        {L"objdat.dat", L"objdat.dat"},
        {L"C:objdat.dat", L"C:objdat.dat"},
        {L"\\Games\\objdat.dat", L"\\Games\\objdat.dat"},
        {L"", L""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cvt::platform::win::extendedLengthForm(c.full), c.extended)
            << cvt::narrow(c.full);
    // Made full first: the current folder, "..", "." and "/" resolved.
    const std::wstring here = cvt::platform::win::fullPath(L".");
    EXPECT_EQ(cvt::platform::win::longPath(L"sub/../objdat.dat"),
              cvt::platform::win::extendedLengthForm(here + L"\\objdat.dat"));
}

// Every name in a device namespace, and every name Windows turns into a
// device, is refused before anything opens it; names that only look alike
// are files.
TEST(WindowsPaths, DeviceNamesAreKnownBeforeOpening)
{
    const struct {
        const wchar_t* path;
        bool device;
    } cases[] = {
        {L"\\\\.\\PhysicalDrive0", true},
        {L"\\\\.\\C:", true},
        {L"\\\\.\\pipe\\game", true},
        {L"//./pipe/game", true},
        {L"//?/C:/Games/objdat.dat", true},
        {L"\\\\?\\pipe\\game", true},
        {L"\\\\?\\CON", true},
        {L"\\\\?\\C:", true},
        {L"\\\\?\\PhysicalDrive0", true},
        {L"\\\\?\\GLOBALROOT\\Device\\HarddiskVolume1\\objdat.dat", true},
        {L"\\\\?\\Volume{12345678-1234-1234-1234-123456789abc}", true},
        {L"\\\\?\\UNC\\host\\pipe\\game", true},
        {L"\\??\\pipe\\game", true},
        {L"\\\\host\\pipe\\game", true},
        {L"\\\\host\\PIPE\\game", true},
        {L"//host/mailslot/game", true},
        {L"CON", true},
        {L"nul", true},
        {L"C:\\Games\\nul.dat", true},
        {L"C:\\Games\\COM1 .dat", true},
        {L"C:\\Games\\lpt9", true},
        {L"C:\\Games\\com\u00B9", true},
        {L"CONOUT$", true},
        {L"C:AUX", true},
        // Files.
        {L"C:\\Games\\objdat.dat", false},
        {L"\\\\?\\C:\\Games\\objdat.dat", false},
        {L"\\\\?\\C:\\Games\\nul", false},  // taken literally in this form
        {L"\\\\?\\UNC\\host\\share\\objdat.dat", false},
        {L"\\??\\C:\\Games\\objdat.dat", false},
        {L"\\\\?\\Volume{12345678-1234-1234-1234-123456789abc}\\Games\\objdat.dat", false},
        {L"\\\\host\\share\\pipe\\objdat.dat", false},
        {L"C:\\Games\\console.dat", false},
        {L"C:\\Games\\com10", false},
        {L"C:\\nul\\objdat.dat", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cvt::platform::win::isDevicePath(c.path), c.device) << cvt::narrow(c.path);
}

// Opening a pipe connects to its server, which then serves whatever it
// likes: no form of a pipe's name ever gets that far.
TEST(WindowsDataFile, PipeIsNeverConnectedTo)
{
    TempDir dir;
    cvt::IniStore ini(dir.file("cvtk.INI"));
    HANDLE server = ::CreateNamedPipeW(L"\\\\.\\pipe\\corvtune-test", PIPE_ACCESS_DUPLEX
                                       | FILE_FLAG_OVERLAPPED, PIPE_TYPE_BYTE, PIPE_UNLIMITED_INSTANCES,
                                       4096, 4096, 0, nullptr);
    ASSERT_NE(server, INVALID_HANDLE_VALUE);
    OVERLAPPED connected{};
    connected.hEvent = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ASSERT_FALSE(::ConnectNamedPipe(server, &connected));
    ASSERT_EQ(::GetLastError(), ERROR_IO_PENDING);
    for (const char* path : {"\\\\.\\pipe\\corvtune-test", "\\\\?\\pipe\\corvtune-test",
                             "\\\\localhost\\pipe\\corvtune-test",
                             "\\\\?\\UNC\\localhost\\pipe\\corvtune-test"}) {
        EXPECT_EQ(optionFailure(path, ini), "File access denied") << path;
        std::string text;
        EXPECT_FALSE(cvt::platform::readWholeFile(path, text)) << path;
        EXPECT_EQ(::WaitForSingleObject(connected.hEvent, 0), WAIT_TIMEOUT) << path;
    }
    ::CancelIo(server);
    ::CloseHandle(connected.hEvent);
    ::CloseHandle(server);
}

// Past the old limit of 260 characters every file function works: the
// settings file, the folder's checks, finding the data file and a Save.
// (Wine does not enforce the limit; Windows without the "\\?\" form and the
// manifest's long-path setting would fail here.)
TEST(WindowsPaths, PathOfThreeHundredCharactersWorksEverywhere)
{
    TempDir root;
    std::string folder = root.path();
    while (folder.size() < 300)
        folder += "\\" + std::string(60, 'd') + "-" + std::to_string(folder.size());
    folder += "\\";
    ASSERT_GT(folder.size() + 10, 300u);
    // The temporary folder's own removal cannot reach this deep: the test
    // takes its folders down itself, on every way out.
    struct TakeDown {
        std::string top, deepest;
        ~TakeDown()
        {
            for (const std::string& name : cvt::platform::directoryEntries(deepest))
                ::DeleteFileW(cvt::platform::win::longPath(cvt::widen(deepest + name)).c_str());
            for (std::string f = deepest; f.size() > top.size() + 1;) {
                f.pop_back();
                ::RemoveDirectoryW(cvt::platform::win::longPath(cvt::widen(f)).c_str());
                f.resize(f.find_last_of('\\') + 1);
            }
        }
    } takeDown{root.path(), folder};
    ASSERT_TRUE(cvt::platform::makeDirectories(folder));
    EXPECT_TRUE(cvt::platform::directoryWritable(folder));

    cvt::IniStore ini(folder + "cvtk.INI");
    const std::string data = folder + "OBJDAT.DAT";
    ini.writeString("settings", "startdir", data);
    EXPECT_EQ(ini.readString("settings", "startdir", ""), data);

    cvt::test::writeBytes(root.file("short.dat"),
                          cvt::test::makeDataFile({{3, 0, {}}, {12, 8, {}}}));
    ASSERT_TRUE(::CopyFileW(cvt::platform::win::longPath(cvt::widen(root.file("short.dat"))).c_str(),
                            cvt::platform::win::longPath(cvt::widen(data)).c_str(), FALSE));
    EXPECT_TRUE(cvt::platform::fileExists(data));
    EXPECT_TRUE(cvt::platform::clearAttributes(data));
    EXPECT_EQ(cvt::findDataFileIn(folder), data);
    cvt::RangeValues ranges{};
    ranges.fill(12000);
    EXPECT_EQ(cvt::test::failureOf([&] { cvt::saveRanges(data, ranges, 1, ini); }),
              "(no failure)");
    EXPECT_EQ(ini.readInteger("settings", "acmax", 0), 12000);
    EXPECT_TRUE(cvt::platform::fileExists(data + ".original"));  // the backup, beside it
    std::string bytes;
    ASSERT_TRUE(cvt::platform::readWholeFile(data, bytes));
    EXPECT_EQ(cvt::test::fieldAt(bytes, 140), 12000);
}

// The longest path Windows knows, and one past it: the usual texts, never a
// crash or a hang.
TEST(WindowsPaths, PathOfTheLongestLengthGetsTheUsualTexts)
{
    TempDir dir;
    for (size_t length : {size_t(32767), size_t(32768)}) {
        std::string path = dir.path() + "\\";
        while (path.size() < length)
            path += std::string(std::min<size_t>(200, length - path.size()), 'p') + "\\";
        path.resize(length);
        EXPECT_EQ(writeFailure(cvt::IniStore(path)), "Unable to write to " + path);
        EXPECT_EQ(cvt::IniStore(path).readString("settings", "acmax", "def"), "def");
        EXPECT_FALSE(cvt::platform::fileExists(path));
        EXPECT_EQ(optionFailure(path, cvt::IniStore(dir.file("cvtk.INI"))), "Invalid filename");
    }
}

// Another program's command line, read back by the system's own parser as
// given: spaces, quotes, backslashes before quotes and at the end, nothing.
TEST(WindowsPaths, CommandLinesReadBackAsGiven)
{
    const std::vector<std::string> args{
        "set", "C:\\Program Files (x86)\\CV3D\\objdat.dat", "C:\\Games\\", "say \"hi\"",
        "a\\\\\"b", "", "\\\\server\\share\\", "caf\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac", "--flash"};
    int count = 0;
    LPWSTR* argv = CommandLineToArgvW(
        (L"program.exe " + cvt::platform::win::commandLineOf(args)).c_str(), &count);
    ASSERT_NE(argv, nullptr);
    std::vector<std::string> back;
    for (int i = 1; i < count; ++i)
        back.push_back(cvt::narrow(argv[i]));
    LocalFree(argv);
    EXPECT_EQ(back, args);
}

TEST(WindowsSettings, UnicodeFolderIsReadAndWritten)
{
    TempDir root;
    const std::string folder = root.file(Unicode);
    ASSERT_TRUE(std::filesystem::create_directory(cvt::test::fsPath(folder)));
    cvt::IniStore ini(folder + "\\cvtk.INI");
    const std::string picked = folder + "\\OBJDAT.DAT";
    ini.writeString("settings", "startdir", picked);
    ini.writeInteger("settings", "acmax", 12000);
    EXPECT_EQ(ini.readString("settings", "startdir", ""), picked);
    EXPECT_EQ(ini.readInteger("settings", "acmax", 0), 12000);
    EXPECT_EQ(cvt::test::readBytes(folder + "\\cvtk.INI"),
              "[settings]\r\nstartdir=" + picked + "\r\nacmax=12000\r\n");
    // Nothing but the settings file is left in the folder: no temporary file.
    int entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(cvt::test::fsPath(folder))) {
        (void)entry;
        ++entries;
    }
    EXPECT_EQ(entries, 1);
}

TEST(WindowsSettings, RefusedWritesNameTheFileAndChangeNothing)
{
    TempDir dir;
    const std::string readOnly = dir.file("cvtk.INI");
    cvt::test::writeBytes(readOnly, "[settings]\r\nflash=1\r\n");
    cvt::test::setFileAttributes(readOnly, cvt::test::ReadOnlyAttribute);
    std::filesystem::create_directory(cvt::test::fsPath(dir.file("folder.INI")));

    const std::string longName = dir.file(std::string(300, 'n') + ".INI");
    for (const std::string& path :
         {readOnly, dir.file("folder.INI"), std::string("CON"), std::string("NUL"),
          std::string("COM1"), dir.file("missing\\cvtk.INI"), longName,
          std::string("\\\\nohost.invalid\\noshare\\cvtk.INI")}) {
        EXPECT_EQ(writeFailure(cvt::IniStore(path)), "Unable to write to " + path) << path;
        // A read of the same place never fails and never hangs.
        EXPECT_EQ(cvt::IniStore(path).readString("settings", "nokey", "def"), "def") << path;
    }
    EXPECT_EQ(cvt::test::readBytes(readOnly), "[settings]\r\nflash=1\r\n");
    EXPECT_EQ(cvt::IniStore(readOnly).readInteger("settings", "flash", 0), 1);
}

// An antivirus or a sync client holds cvtk.INI open for a moment, sharing
// its reading and writing but not its replacement. A write waits for it to
// let go; one that holds on past the wait gets the file rewritten in place;
// one that shares nothing at all refuses the write, which leaves the file
// as it was.
TEST(WindowsSettings, SettingsFileHeldOpenByAnotherProgram)
{
    TempDir dir;
    const std::string path = dir.file("cvtk.INI");
    const std::string before = "; mine\r\n[settings]\r\nacmax=1\r\n";
    const auto onlyTheSettingsFile = [&] {
        return cvt::test::namesIn(dir.path()) == std::vector<std::string>{"cvtk.INI"};
    };

    // Let go within the wait: the write succeeds.
    cvt::test::writeBytes(path, before);
    {
        auto held = cvt::test::HeldFile::sharingReadWrite(path);
        std::thread letGo([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            held.release();
        });
        EXPECT_EQ(cvt::test::failureOf([&] { cvt::IniStore(path).writeInteger("settings", "acmax", 2); }),
                  "(no failure)");
        letGo.join();
    }
    EXPECT_EQ(cvt::test::readBytes(path), "; mine\r\n[settings]\r\nacmax=2\r\n");
    EXPECT_TRUE(onlyTheSettingsFile());

    // Held throughout: rewritten in place, longer and then shorter, within
    // the wait and a little more.
    for (const char* value : {"123456789", "3"}) {
        auto held = cvt::test::HeldFile::sharingReadWrite(path);
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(cvt::test::failureOf([&] { cvt::IniStore(path).writeString("settings", "acmax", value); }),
                  "(no failure)");
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
        EXPECT_EQ(cvt::test::readBytes(path), std::string("; mine\r\n[settings]\r\nacmax=") + value + "\r\n");
        EXPECT_TRUE(onlyTheSettingsFile());
    }

    // Shared with no one: refused, unchanged.
    {
        auto held = cvt::test::HeldFile::withoutSharing(path);
        EXPECT_EQ(writeFailure(cvt::IniStore(path)), "Unable to write to " + path);
    }
    EXPECT_EQ(cvt::test::readBytes(path), "; mine\r\n[settings]\r\nacmax=3\r\n");
    EXPECT_TRUE(onlyTheSettingsFile());
}

TEST(WindowsSettings, TheNextWriteRemovesLeftoversOfEndedRunsOnly)
{
    TempDir dir;
    // No process has an id this large; this test's own process is running.
    const std::string ended = "cvtk.INI.corvtune-fffffff0-3.tmp";
    const std::string running =
        "cvtk.INI.corvtune-" + [] {
            char pid[16];
            std::snprintf(pid, sizeof pid, "%lx", ::GetCurrentProcessId());
            return std::string(pid);
        }() + "-0.tmp";
    const std::vector<std::string> kept{
        running,
        "cvtk.INI.backup.tmp",              // the player's own
        "cvtk.INI.corvtune-fffffff1.tmp",   // not our pattern
        "cvtk.INI.corvtune-fffffff2-1.tmp", // held open by another program
        "objdat.dat.corvtune-xyz-1.tmp"};   // nor this
    cvt::test::writeBytes(dir.file(ended), "half");
    for (const auto& name : kept)
        cvt::test::writeBytes(dir.file(name), "keep");
    auto held = cvt::test::HeldFile::sharingReadWrite(dir.file("cvtk.INI.corvtune-fffffff2-1.tmp"));

    cvt::IniStore(dir.file("cvtk.INI")).writeInteger("settings", "acmax", 2);
    std::vector<std::string> expected = kept;
    expected.push_back("cvtk.INI");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(cvt::test::namesIn(dir.path()), expected);
}

TEST(WindowsDataFile, EachBadPathHasItsText)
{
    TempDir dir;
    cvt::IniStore ini(dir.file("cvtk.INI"));
    const std::string good = cvt::test::makeDataFile({{12, 8, {}}});
    cvt::test::writeBytes(dir.file("plain"), "not a folder");
    std::filesystem::create_directory(cvt::test::fsPath(dir.file("folder")));
    cvt::test::writeBytes(dir.file("readonly.dat"), good);
    cvt::test::setFileAttributes(dir.file("readonly.dat"), cvt::test::ReadOnlyAttribute);

    const struct {
        const char* what;
        std::string path;
        const char* text;
    } cases[] = {
        {"missing file", dir.file("nothere.dat"), "File not found"},
        {"missing folder", dir.file("nodir\\objdat.dat"), "Invalid filename"},
        {"a file used as a folder", dir.file("plain\\objdat.dat"), "Invalid filename"},
        {"share that does not exist", "\\\\nohost.invalid\\noshare\\objdat.dat",
         "Invalid filename"},
        {"name too long", dir.file(std::string(300, 'n') + ".dat"), "Invalid filename"},
        {"characters no name may hold", dir.file("obj?dat.dat"), "Invalid filename"},
        {"a folder", dir.file("folder"), "File access denied"},
        {"read-only file", dir.file("readonly.dat"), "File access denied"},
        {"console", "CON", "File access denied"},
        {"null device", "NUL", "File access denied"},
        {"serial port", "COM1", "File access denied"},
        {"device name in a folder", dir.file("nul.dat"), "File access denied"},
        {"device namespace", "\\\\.\\PhysicalDrive0", "File access denied"},
        {"no path chosen", "", "No object data file has been chosen"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(optionFailure(c.path, ini), c.text) << c.what;
    EXPECT_EQ(cvt::test::readBytes(dir.file("readonly.dat")), good);
    EXPECT_EQ(cvt::test::readBytes(dir.file("cvtk.INI")), "");
}

const std::string InUse =
    "File access denied. Another program is using the data file; if the game is running, close "
    "it and try again";

// Another program holding the file is no refusal of rights: the text says
// what to do instead.
TEST(WindowsDataFile, FileHeldByAnotherOpenIsInUse)
{
    TempDir dir;
    cvt::IniStore ini(dir.file("cvtk.INI"));
    const std::string path = dir.file("objdat.dat");
    const std::string before = cvt::test::makeDataFile({{3, 0, {}}, {12, 8, {}}});
    cvt::test::writeBytes(path, before);
    {
        // Opened by another program that shares it with no one.
        auto held = cvt::test::HeldFile::withoutSharing(path);
        EXPECT_EQ(optionFailure(path, ini), InUse);
        try {
            cvt::applyFlashOption(path, 1, ini);
        } catch (const cvt::FileError& e) {
            EXPECT_EQ(e.code(), cvt::filecode::InUse);
            EXPECT_EQ(e.systemCode(), ERROR_SHARING_VIOLATION);
        }
    }
    EXPECT_EQ(cvt::test::readBytes(path), before);
    // Let go, the same file is edited normally.
    EXPECT_EQ(optionFailure(path, ini), "(no failure)");
    EXPECT_EQ(cvt::test::fieldAt(cvt::test::readBytes(path), 240), 5);
}

// Stores through the view would pass over another program's locked range,
// so a lock anywhere in the span of the fields a command changes fails it
// before anything is stored; a lock elsewhere in the file is no obstacle.
TEST(WindowsDataFile, LockedRangeIsInUse)
{
    TempDir dir;
    cvt::IniStore ini(dir.file("cvtk.INI"));
    const std::string path = dir.file("objdat.dat");
    const std::string before =
        cvt::test::makeDataFile({{3, 0, {}}, {12, 8, {}}, {4, 0, {}}, {12, 8, {}}});
    const struct {
        const char* what;
        uint64_t offset, length;
        std::string text;
    } cases[] = {
        {"the first preset's ranges", 240, 20, InUse},
        {"opaque bytes between the two presets", 300, 8, InUse},
        {"the header", 0, 100, "(no failure)"},
        {"past the last field changed", 460, 40, "(no failure)"},
    };
    for (const bool plain : {false, true}) {
        cvt::platform::refuseMappingsForTests(plain);
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (plain ? ", plain writes" : ", mapping"));
            cvt::test::writeBytes(path, before);
            {
                auto held = cvt::test::HeldFile::withLockedRange(path, c.offset, c.length);
                EXPECT_EQ(optionFailure(path, ini), c.text);
            }
            const std::string after = cvt::test::readBytes(path);
            EXPECT_EQ(after, c.text == "(no failure)"
                                 ? cvt::test::walkFlashOption(before, 1).bytes : before);
        }
    }
    cvt::platform::refuseMappingsForTests(false);
}

// While a Save stores, other programs still read the bytes it changes (a
// game starting up must not fail to read its data file) and may lock them
// for reading, but cannot lock them for writing; afterwards they can again.
// (Wine checks locks only against locks, so whether a plain WriteFile is
// refused too is for Windows to show.)
TEST(WindowsDataFile, DuringASaveOthersReadButDoNotWrite)
{
    TempDir dir;
    cvt::IniStore ini(dir.file("cvtk.INI"));
    const std::string path = dir.file("objdat.dat");
    const std::string before = cvt::test::makeDataFile({{3, 0, {}}, {12, 8, {}}});
    cvt::test::writeBytes(path, before);
    HANDLE other = ::CreateFileW(cvt::widen(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                                 nullptr);
    ASSERT_NE(other, INVALID_HANDLE_VALUE);
    auto reads = [&](int64_t offset) {
        OVERLAPPED o{};
        o.Offset = static_cast<DWORD>(offset);
        char byte = 0;
        DWORD n = 0;
        return ::ReadFile(other, &byte, 1, &n, &o) && n == 1;
    };
    auto locks = [&](int64_t offset, DWORD flags) {
        OVERLAPPED o{};
        o.Offset = static_cast<DWORD>(offset);
        if (!::LockFileEx(other, flags | LOCKFILE_FAIL_IMMEDIATELY, 0, 4, 0, &o))
            return false;
        ::UnlockFileEx(other, 0, 4, 0, &o);
        return true;
    };
    bool checked = false;
    cvt::platform::setFieldStoreHook([&](int64_t offset) {
        if (checked)
            return;
        checked = true;
        EXPECT_TRUE(reads(offset));
        EXPECT_TRUE(locks(offset, 0));
        EXPECT_FALSE(locks(offset, LOCKFILE_EXCLUSIVE_LOCK));
        EXPECT_TRUE(locks(0, LOCKFILE_EXCLUSIVE_LOCK));  // outside the span the Save changes
    });
    EXPECT_EQ(optionFailure(path, ini), "(no failure)");
    cvt::platform::setFieldStoreHook(nullptr);
    EXPECT_TRUE(checked);
    EXPECT_TRUE(locks(240, LOCKFILE_EXCLUSIVE_LOCK));
    ::CloseHandle(other);
}

TEST(WindowsDataFile, UnicodePathIsEditedInPlace)
{
    TempDir root;
    const std::string folder = root.file(Unicode);
    ASSERT_TRUE(std::filesystem::create_directory(cvt::test::fsPath(folder)));
    const std::string path = folder + "\\" + Unicode + " objdat.dat";
    cvt::IniStore ini(folder + "\\cvtk.INI");
    const std::string before = cvt::test::makeDataFile({{3, 0, {}}, {12, 8, {}}});
    cvt::test::writeBytes(path, before);

    cvt::RangeValues ranges;
    ranges.fill(7000);
    cvt::saveRanges(path, ranges, 1, ini);
    EXPECT_EQ(cvt::test::readBytes(path), cvt::test::walkSave(before, ranges, 1).bytes);
    EXPECT_EQ(ini.readInteger("settings", "acmax", 0), 7000);
}

// Only what changes is written: a Save that changes nothing leaves the file's
// time alone; one that changes a field writes that field and nothing else.
TEST(WindowsDataFile, UnchangedSaveWritesNothing)
{
    namespace fs = std::filesystem;
    TempDir dir;
    cvt::IniStore ini(dir.file("cvtk.INI"));
    const std::string path = dir.file("objdat.dat");
    cvt::RangeValues ranges;
    ranges.fill(7000);
    const std::string saved = cvt::test::walkSave(
        cvt::test::makeDataFile({{3, 0, {}}, {12, 8, {}}, {12, 3, {}}}), ranges, 0).bytes;
    cvt::test::writeBytes(path, saved);
    fs::last_write_time(cvt::test::fsPath(path),
                        fs::file_time_type::clock::now() - std::chrono::hours(48));
    const auto old = fs::last_write_time(cvt::test::fsPath(path));  // as the system keeps it

    int stores = 0;
    cvt::platform::setFieldStoreHook([&](int64_t) { ++stores; });
    cvt::saveRanges(path, ranges, 0, ini);
    EXPECT_EQ(stores, 0);
    EXPECT_EQ(fs::last_write_time(cvt::test::fsPath(path)), old);

    ranges[0] = 7100;  // aircraft only
    cvt::saveRanges(path, ranges, 0, ini);
    cvt::platform::setFieldStoreHook(nullptr);
    EXPECT_EQ(stores, 1);
    EXPECT_EQ(cvt::test::readBytes(path), cvt::test::walkSave(saved, ranges, 0).bytes);
}

// A failed Save may leave the record that the file was changed and where
// its copy came from, but never a value the file may lack.
void expectNoValuesClaimed(const std::string& iniPath)
{
    const cvt::IniStore settings(iniPath);
    for (const std::string& key : cvt::valueKeys())
        EXPECT_EQ(settings.readString("settings", key, "none"), "none") << key;
}

// Another program cuts the file short during a Save, before the first
// store, between two, at the last one, to inside a field or past every
// field. While a view of the file exists the system refuses the cut and the
// Save finishes; without one (plain writes), the Save fails with "Read
// beyond end of file". Either way the file is never lengthened, and a
// failed Save records nothing in the settings file.
TEST(WindowsDataFile, FileCutShortDuringSaveIsNeverLengthened)
{
    TempDir dir;
    const std::string path = dir.file("objdat.dat");
    const std::string before = cvt::test::makeDataFile({{3, 0, {}}, {6, 0, {}}, {7, 0, {}}});
    cvt::RangeValues ranges;
    ranges.fill(7000);
    const std::string saved = cvt::test::walkSave(before, ranges, 0).bytes;
    const struct {
        int64_t atStore;  // the store before which the file is cut
        uintmax_t left;
    } cases[] = {{140, 100}, {140, 142}, {240, 230}, {240, 300}, {340, 342}, {340, 344}, {340, 399}};
    for (const bool plain : {false, true}) {
        cvt::platform::refuseMappingsForTests(plain);
        for (const auto& c : cases) {
            SCOPED_TRACE((plain ? "plain writes, cut at " : "mapping, cut at ")
                         + std::to_string(c.atStore) + " to " + std::to_string(c.left));
            cvt::test::writeBytes(path, before);
            std::filesystem::remove(cvt::test::fsPath(dir.file("cvtk.INI")));
            cvt::IniStore ini(dir.file("cvtk.INI"));
            bool cut = false;
            cvt::platform::setFieldStoreHook([&](int64_t offset) {
                std::error_code refused;
                if (offset == c.atStore)
                    std::filesystem::resize_file(cvt::test::fsPath(path), c.left, refused);
                cut = cut || (offset == c.atStore && !refused);
            });
            const std::string failure =
                cvt::test::failureOf([&] { cvt::saveRanges(path, ranges, 0, ini); });
            cvt::platform::setFieldStoreHook(nullptr);
            const std::string after = cvt::test::readBytes(path);
            if (!cut) {
                EXPECT_FALSE(plain) << "only a view keeps the file from being cut";
                EXPECT_EQ(failure, "(no failure)");
                EXPECT_EQ(after, saved);
                continue;
            }
            EXPECT_EQ(failure, "Read beyond end of file");
            ASSERT_EQ(after.size(), c.left);
            // What is left holds each field either as it was or as saved.
            for (size_t at = 0; at < after.size(); ++at) {
                if (after[at] != before[at]) {
                    EXPECT_EQ(after[at], saved[at]) << "byte " << at;
                }
            }
            expectNoValuesClaimed(dir.file("cvtk.INI"));
        }
    }
    cvt::platform::refuseMappingsForTests(false);
}

// Where the data file's bytes are mapped in this process, found by their
// contents among the mapped views; null when nowhere.
unsigned char* viewHolding(const std::string& bytes)
{
    MEMORY_BASIC_INFORMATION m{};
    for (auto* at = static_cast<unsigned char*>(nullptr);
         ::VirtualQuery(at, &m, sizeof m) == sizeof m; at = static_cast<unsigned char*>(m.BaseAddress) + m.RegionSize) {
        if (m.Type == MEM_MAPPED && m.State == MEM_COMMIT && (m.Protect & PAGE_READWRITE)
            && m.RegionSize >= bytes.size()
            && std::memcmp(m.BaseAddress, bytes.data(), bytes.size()) == 0)
            return static_cast<unsigned char*>(m.BaseAddress);
    }
    return nullptr;
}

int outsideFaults = 0;
void* noAccessPage = nullptr;

// The program's own handler after the data file's guard: it counts what
// reaches it and makes the page it was given readable.
LONG CALLBACK countOutsideFaults(EXCEPTION_POINTERS* info)
{
    const EXCEPTION_RECORD* r = info->ExceptionRecord;
    if (r->ExceptionCode == 0xE0C0FFEE) {
        ++outsideFaults;
        return EXCEPTION_CONTINUE_EXECUTION;
    }
    if (r->ExceptionCode == EXCEPTION_ACCESS_VIOLATION && r->NumberParameters >= 2
        && r->ExceptionInformation[1] == reinterpret_cast<ULONG_PTR>(noAccessPage)) {
        ++outsideFaults;
        DWORD was = 0;
        ::VirtualProtect(noAccessPage, 4096, PAGE_READWRITE, &was);
        return EXCEPTION_CONTINUE_EXECUTION;
    }
    return EXCEPTION_CONTINUE_SEARCH;
}

// A fault inside the view of the data file (here a page of it made
// inaccessible, as a page the disk cannot give back would be) fails the
// Save with a text and the program carries on; an exception anywhere else
// during a Save goes on to the program's next handler.
TEST(WindowsDataFile, FaultsInsideTheViewFailTheSaveOthersPassOn)
{
    TempDir dir;
    cvt::IniStore ini(dir.file("cvtk.INI"));
    const std::string path = dir.file("objdat.dat");
    const std::string before = cvt::test::makeDataFile(std::vector<cvt::test::Record>(90, {3, 0, {}}));
    cvt::RangeValues ranges;
    ranges.fill(7000);

    cvt::test::writeBytes(path, before);
    bool found = false;
    cvt::platform::setFieldStoreHook([&](int64_t offset) {
        unsigned char* view = offset == 140 ? viewHolding(before) : nullptr;
        DWORD was = 0;
        found = found || (view && ::VirtualProtect(view + 4096, 4096, PAGE_NOACCESS, &was));
    });
    EXPECT_EQ(cvt::test::failureOf([&] { cvt::saveRanges(path, ranges, 0, ini); }), "I/O error 30");
    cvt::platform::setFieldStoreHook(nullptr);
    EXPECT_TRUE(found);
    const std::string after = cvt::test::readBytes(path);
    ASSERT_EQ(after.size(), before.size());
    EXPECT_EQ(cvt::test::fieldAt(after, 140), 7000);  // stored before the lost page
    EXPECT_EQ(after.substr(4096), before.substr(4096));
    expectNoValuesClaimed(dir.file("cvtk.INI"));

    // A page lost after a read: what the read handed out is still the
    // file's, and the next read gets the file's bytes by plain reads.
    cvt::test::writeBytes(path, before);
    {
        cvt::platform::DataFile file(path);
        const auto bytes = file.read(0, before.size());
        unsigned char* view = viewHolding(before);
        ASSERT_NE(view, nullptr);
        DWORD was = 0;
        ASSERT_TRUE(::VirtualProtect(view + 4096, 4096, PAGE_NOACCESS, &was));
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), before);
        const auto again = file.read(0, before.size());
        EXPECT_EQ(std::string(again.begin(), again.end()), before);
        EXPECT_TRUE(file.readsHold());
    }

    // Outside the view: an access fault elsewhere and an exception of the
    // program's own, both while the view is watched.
    noAccessPage = ::VirtualAlloc(nullptr, 4096, MEM_RESERVE | MEM_COMMIT, PAGE_NOACCESS);
    void* handler = ::AddVectoredExceptionHandler(0, countOutsideFaults);
    cvt::test::writeBytes(path, before);
    int seen = -1;
    cvt::platform::setFieldStoreHook([&](int64_t offset) {
        if (offset != 140)
            return;
        (void)*static_cast<volatile unsigned char*>(noAccessPage);
        ::RaiseException(0xE0C0FFEE, 0, 0, nullptr);
        seen = outsideFaults;
    });
    EXPECT_EQ(cvt::test::failureOf([&] { cvt::saveRanges(path, ranges, 0, ini); }), "(no failure)");
    cvt::platform::setFieldStoreHook(nullptr);
    ::RemoveVectoredExceptionHandler(handler);
    ::VirtualFree(noAccessPage, 0, MEM_RELEASE);
    EXPECT_EQ(seen, 2);
    EXPECT_EQ(cvt::test::readBytes(path), cvt::test::walkSave(before, ranges, 0).bytes);
}

// A fault in the view never lets go of the view's addresses, not even for a
// moment: a thread trying all the while to take them cannot turn the fault
// into a crash, and every Save fails with its text.
TEST(WindowsDataFile, FaultWithAThreadContendingForTheViewsAddresses)
{
    TempDir dir;
    cvt::IniStore ini(dir.file("cvtk.INI"));
    const std::string path = dir.file("objdat.dat");
    const std::string before = cvt::test::makeDataFile(std::vector<cvt::test::Record>(90, {3, 0, {}}));
    cvt::RangeValues ranges;
    ranges.fill(7000);

    std::atomic<unsigned char*> target{nullptr};
    std::atomic<bool> stop{false};
    std::thread contender([&] {
        while (!stop.load()) {
            if (unsigned char* at = target.load())
                if (void* got = ::VirtualAlloc(at, 65536, MEM_RESERVE, PAGE_NOACCESS))
                    ::VirtualFree(got, 0, MEM_RELEASE);
        }
    });
    int failedWithText = 0;
    for (int run = 0; run < 100; ++run) {
        cvt::test::writeBytes(path, before);
        cvt::platform::setFieldStoreHook([&](int64_t offset) {
            unsigned char* view = offset == 140 ? viewHolding(before) : nullptr;
            DWORD was = 0;
            if (view && ::VirtualProtect(view + 4096, 4096, PAGE_NOACCESS, &was))
                target = view;
        });
        failedWithText += cvt::test::failureOf([&] { cvt::saveRanges(path, ranges, 0, ini); })
                          == "I/O error 30";
        cvt::platform::setFieldStoreHook(nullptr);
        target = nullptr;
    }
    stop = true;
    contender.join();
    EXPECT_EQ(failedWithText, 100);
}

// Failures that cannot be made to happen here (a full disk, a network gone)
// still get their texts; 5 is access denied on Windows, not an I/O error.
TEST(WindowsDataFile, SystemErrorsGetTheirTexts)
{
    const struct {
        DWORD err;
        bool opening;
        const char* text;
    } cases[] = {
        {5, true, "File access denied"},       {32, true, InUse.c_str()},
        {4, true, "Too many open files"},      {53, true, "Invalid filename"},
        {112, false, "Disk full"},             {39, false, "Disk full"},
        {33, false, InUse.c_str()},            {38, false, "Read beyond end of file"},
        {5, false, "File access denied"},
        {59, false, "I/O error 59"},           {1117, true, "I/O error 1117"},
    };
    for (const auto& c : cases) {
        try {
            if (c.opening)
                cvt::platform::win::throwOpenError(c.err);
            else
                cvt::platform::win::throwTransferError(c.err);
            ADD_FAILURE() << c.err << " raised nothing";
        } catch (const cvt::FileError& e) {
            EXPECT_EQ(std::string(e.what()), c.text) << c.err;
            EXPECT_EQ(e.systemCode(), static_cast<long>(c.err));
        }
    }
}

}  // namespace
