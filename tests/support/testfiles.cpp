/*
 * Gives tests scratch directories, raw file access, symbolic links and synthetic object data
 * images, plus a model of how field-by-field edits change such an image. Paths travel as UTF-8
 * strings and become filesystem paths only at the point of use. An image is built in memory with
 * little-endian fields, and the walks take their own copy, change it and report whether they
 * reached the end. A test can then compare that result with the bytes a command really left on
 * disk.
 */
#include "support/testfiles.h"

#include "common/errors.h"
#include "objdata/objdat.h"

#include <algorithm>
#include <filesystem>
#ifdef _WIN32
#include "common/utf16.h"
#include <windows.h>
#else
#include <unistd.h>
#endif
#include <fstream>
#include <random>
#include <sstream>

namespace cvt::test {

std::filesystem::path fsPath(const std::string& utf8)
{
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string utf8Of(const std::filesystem::path& path)
{
    const std::u8string s = path.u8string();
    return std::string(s.begin(), s.end());
}

TempDir::TempDir()
{
    // A name no other test process picks; created, never reused.
    std::random_device seed;
    std::mt19937_64 rng((uint64_t(seed()) << 32) ^ seed());
    const auto base = std::filesystem::temp_directory_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        // create_directory returns false for a name that already exists, so a clash just leads to
        // another draw.
        const auto candidate = base / ("corvtest." + std::to_string(rng() % 100000000000ull));
        std::error_code ec;
        if (std::filesystem::create_directory(candidate, ec)) {
            path_ = utf8Of(candidate);
            return;
        }
    }
    throw std::runtime_error("cannot make a temporary directory");
}

TempDir::~TempDir()
{
    std::error_code ec;
    // Give back write permission first, so read-only fixtures can be removed.
    for (auto& entry : std::filesystem::recursive_directory_iterator(fsPath(path_), ec))
        std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(fsPath(path_), ec);
}

// Catches UserError alone; an exception of another type passes through to the test.
std::string failureOf(const std::function<void()>& command)
{
    try {
        command();
    } catch (const UserError& e) {
        return e.what();
    }
    return "(no failure)";
}

bool makeSymbolicLink(const std::string& target, const std::string& link)
{
#ifdef _WIN32
    // Without the privilege, developer mode allows it with this flag.
    constexpr DWORD AllowUnprivileged = 0x2;  // SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE
    std::wstring to = widen(target);
    for (wchar_t& c : to)
        if (c == L'/')
            c = L'\\';
    const std::wstring at = widen(link);
    // A system that does not know the flag rejects the call, hence the second try with 0. The
    // attributes are read back because a reported success is not taken as proof that the link
    // exists.
    if ((::CreateSymbolicLinkW(at.c_str(), to.c_str(), AllowUnprivileged)
         || ::CreateSymbolicLinkW(at.c_str(), to.c_str(), 0))
        && ::GetFileAttributesW(at.c_str()) != INVALID_FILE_ATTRIBUTES)
        return true;
    // Wine keeps a link as one of the host's and (before version 9) makes
    // none through this call: the host's own ln makes it.
    using UnixName = char*(CDECL*)(LPCWSTR);
    // The lookup gives null where kernel32 has no such export, and the function then reports that
    // no link was made.
    const auto unixName = reinterpret_cast<UnixName>(reinterpret_cast<void*>(
        ::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    if (!unixName)
        return false;
    char* hostLink = unixName(at.c_str());
    if (!hostLink)
        return false;
    std::string hostTarget = target;
    for (char& c : hostTarget)
        if (c == '\\')
            c = '/';
    // The quotes keep names with spaces whole, and "--" stops a target that begins with a dash
    // from being read as an option.
    std::wstring command = L"ln -s -- \"" + widen(hostTarget) + L"\" \"" + widen(hostLink) + L"\"";
    ::HeapFree(::GetProcessHeap(), 0, hostLink);
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    // CreateProcessW may write into its command line, so it gets the string's own buffer rather
    // than a constant.
    if (!::CreateProcessW(L"Z:\\bin\\ln", command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                          nullptr, &si, &pi))
        return false;
    ::CloseHandle(pi.hThread);
    ::CloseHandle(pi.hProcess);
    // A host program's end is not a handle Wine signals: wait for the link
    // (to an existing file) to show instead.
    for (int i = 0; i < 100; ++i) {
        if (::GetFileAttributesW(at.c_str()) != INVALID_FILE_ATTRIBUTES)
            return true;
        ::Sleep(50);
    }
    // Reached after 100 checks 50 ms apart, about five seconds.
    return false;
#else
    return ::symlink(target.c_str(), link.c_str()) == 0;
#endif
}

std::vector<std::string> namesIn(const std::string& directory)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(fsPath(directory)))
        names.push_back(utf8Of(entry.path().filename()));
    // Directory iteration has no fixed order; sorting lets tests compare whole lists.
    std::sort(names.begin(), names.end());
    return names;
}

// A file that cannot be opened reads as an empty string, not as an error.
std::string readBytes(const std::string& path)
{
    std::ifstream in(fsPath(path), std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void writeBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream out(fsPath(path), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

namespace {
// Stores v lowest byte first, so 300 becomes 2C 01 00 00. The index is unchecked: the caller makes
// sure that four bytes fit at `at`.
void put32(std::string& b, size_t at, int32_t v)
{
    auto u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<char>((u >> (8 * i)) & 0xFF);
}
}  // namespace

// The image ends where the record after the last one would begin. A `count` of 0 or more is stored
// as given, even if it disagrees with the records, which lets a test build a header that promises
// more than the file holds.
std::string makeDataFile(const std::vector<Record>& records, int count)
{
    std::string b(static_cast<size_t>(layout::recordBase(static_cast<uint32_t>(records.size()))), '\0');
    // The filler runs from A0 to BE and repeats every 31 bytes; whatever the writes below leave
    // alone keeps it, such as offsets 8 to 39 of a record.
    for (size_t i = 0; i < b.size(); ++i)
        b[i] = static_cast<char>(0xA0 + i % 31);  // filler that no write produces by chance
    const auto n = static_cast<uint16_t>(count < 0 ? static_cast<int>(records.size()) : count);
    b[layout::CountOffset] = static_cast<char>(n & 0xFF);
    b[layout::CountOffset + 1] = static_cast<char>(n >> 8);
    for (size_t i = 0; i < records.size(); ++i) {
        auto base = static_cast<size_t>(layout::recordBase(static_cast<uint32_t>(i)));
        put32(b, base, records[i].code);
        put32(b, base + 4, records[i].subCode);
        for (size_t r = 0; r < 5; ++r)
            put32(b, base + 40 + 4 * r, records[i].ranges[r]);
    }
    return b;
}

// Goes from the highest byte down, so 2C 01 00 00 gives 300. at() throws std::out_of_range when
// the field does not fit.
int32_t fieldAt(const std::string& bytes, size_t offset)
{
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(bytes.at(offset + i));
    return static_cast<int32_t>(v);
}

uint16_t countAt(const std::string& bytes)
{
    return static_cast<uint16_t>(static_cast<unsigned char>(bytes.at(20))
                                 | static_cast<unsigned char>(bytes.at(21)) << 8);
}

namespace {

// The option command's walk over `b`; false where it meets a field past the end.
bool walkPreset(std::string& b, uint16_t n, int32_t option)
{
    // For a 150-byte image with one matching record at 100, the ranges at 140 and 144 are stored,
    // but 148 would need 152 bytes, so the walk stops there with two ranges changed.
    auto inside = [&](size_t at) { return at + 4 <= b.size(); };
    const FlashPreset& p = flashPresetFor(option);
    for (uint32_t i = 0; i < n; ++i) {
        const size_t base = 100 + 100 * i;
        // Both codes must lie inside the image even when the first already rules the record out.
        if (!inside(base) || !inside(base + 4))
            return false;
        if (fieldAt(b, base) != FlashCategoryCode || fieldAt(b, base + 4) != FlashSubCode)
            continue;
        for (size_t r = 0; r < FlashRangeCount; ++r) {
            if (!inside(base + 40 + 4 * r))
                return false;
            put32(b, base + 40 + 4 * r, p.ranges[r]);
        }
    }
    return true;
}

}  // namespace

// Two passes in a fixed order: category ranges first, then the flash preset, whose values win
// where both write the same field. A failure in the first pass means the second does not run.
Walked walkSave(std::string b, const RangeValues& ranges, int32_t option)
{
    auto inside = [&](size_t at) { return at + 4 <= b.size(); };
    // The count occupies bytes 20 and 21, so a shorter image fails with nothing changed.
    if (b.size() < 22)
        return {b, true};
    const uint16_t n = countAt(b);
    for (uint32_t i = 0; i < n; ++i) {
        const size_t base = 100 + 100 * i;
        if (!inside(base))
            return {b, true};
        if (auto idx = categoryIndex(fieldAt(b, base))) {
            if (!inside(base + 40))
                return {b, true};
            put32(b, base + 40, ranges[*idx]);
        }
    }
    // Runs before the return statement because braces are evaluated left to right: called inside
    // them, it would change b after b had been copied.
    const bool whole = walkPreset(b, n, option);
    return {b, !whole};
}

Walked walkFlashOption(std::string b, int32_t option)
{
    if (b.size() < 22)
        return {b, true};
    const bool whole = walkPreset(b, countAt(b), option);
    return {b, !whole};
}

}  // namespace cvt::test
