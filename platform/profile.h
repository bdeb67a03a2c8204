#pragma once
// Our stand-in for the Windows profile (INI) functions. It reads hand-edited
// files the way those functions do and writes by changing only the one line
// it must, so every other byte of the file stays as the user left it.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace cvt::platform {

// Longest string a read returns, in bytes; a longer one is cut before the
// UTF-8 character that would cross the limit.
inline constexpr size_t ProfileStringMax = 2047;

// The value of `key` in the first section named `section`, both matched
// without regard to case; nullopt when the section or key is missing or the
// key's line has no "=". Surrounding whitespace and one matching pair of
// quotes are removed, and the result is cut to ProfileStringMax bytes. A
// UTF-8 byte-order mark at the start of the text is skipped.
std::optional<std::string> profileLookup(std::string_view text, std::string_view section,
                                         std::string_view key);

// `text` with `key` of `section` set to `value`: the key's line replaced in
// place, or the key added at the end of its section, or the section added at
// the end of the text. Line endings follow the text's first line ending
// (CRLF for an empty text); a byte-order mark at the start stays there.
// A value with blanks at either end or in a pair of matching quotes is
// written in double quotes, so that profileLookup gives it back exactly.
std::string profileUpdate(std::string_view text, std::string_view section,
                          std::string_view key, std::string_view value);

// Reads an integer the way the profile functions do: optional sign, then
// decimal digits, or up to 8 hexadecimal digits after "0x", "0X" or "$"
// taken as a 32-bit pattern. False for anything else, trailing characters
// and decimal numbers outside the signed 32-bit range.
bool parseProfileInteger(std::string_view text, int32_t& out);

// How a settings file's bytes hold its text. A file that starts with a
// UTF-16 byte-order mark (either byte order, as Notepad's "Unicode" and the
// Windows profile functions write it) is UTF-16; any other file is taken
// byte for byte (UTF-8 as we write it, or whatever a hand edit left).
enum class ProfileEncoding { Bytes, Utf16LittleEndian, Utf16BigEndian };

struct ProfileText {
    std::string text;  // UTF-8; for a UTF-16 file without its mark
    ProfileEncoding encoding = ProfileEncoding::Bytes;
    // Encoding `text` again gives the file's bytes back: false for a UTF-16
    // file of an odd byte count or with a surrogate missing its pair, which
    // read as well as they can but are never rewritten.
    bool exact = true;
};
ProfileText decodeProfile(std::string_view fileBytes);
// The bytes of a file holding `text`; for UTF-16 with the mark first.
std::string encodeProfile(std::string_view utf8Text, ProfileEncoding encoding);

// File-level operations. A missing or unreadable file reads as empty. A
// UTF-16 file stays UTF-16; one that is not exact, or a section, key or
// value that is not UTF-8 for it, makes a write fail.
std::string readProfileString(const std::string& file, std::string_view section,
                              std::string_view key, std::string_view def);
// False when the file could not be written; the old file is then unchanged.
bool writeProfileString(const std::string& file, std::string_view section,
                        std::string_view key, std::string_view value);

// Several keys of one section in one replace of the file: the result is the
// file that one write per key, in order, would leave, and a failure leaves
// none of them written.
struct ProfileEntry {
    std::string key;
    std::string value;
};
bool writeProfileStrings(const std::string& file, std::string_view section,
                         std::span<const ProfileEntry> entries);

// Removes `removals`, then writes `entries`, in one replace of the file; a
// file this would not change is left alone (a missing one stays missing
// when there is nothing to write). False when the file could not be
// written; the old file is then unchanged.
bool updateProfile(const std::string& file, std::string_view section,
                   std::span<const ProfileEntry> entries,
                   std::span<const std::string_view> removals);

// `text` without any line of `key` in the first section named `section`
// (the only one lookups read); every other byte stays.
std::string profileRemove(std::string_view text, std::string_view section, std::string_view key);

// Removes the keys from the file in one replace; a file that holds none of
// them is left untouched, a missing one stays missing. False when the file
// could not be written; the old file is then unchanged.
bool removeProfileKeys(const std::string& file, std::string_view section,
                       std::span<const std::string_view> keys);

}  // namespace cvt::platform
