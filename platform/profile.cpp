/*
 * Looks up, sets and removes keys in INI text, and applies such edits to files. The text functions
 * split the text into lines by offset, classify each line as a section, a key or neither, and copy
 * what they do not change straight from the input. The file functions read the whole file, decode
 * it, edit the text in memory, encode it the way it was found and replace the file in one step.
 * Nothing is cached between calls, so each one works on the file as it then stands.
 */
#include "platform/profile.h"

#include "common/pathtext.h"
#include "common/utf16.h"
#include "platform/fileio.h"

#include <vector>

namespace cvt::platform {

namespace {

// Offsets rather than views, so that an edit can copy the text before and after a line. The next
// line starts at begin + length + eol.
struct Line {
    size_t begin;    // first byte of the line
    size_t length;   // bytes before the line ending
    size_t eol;      // bytes of the line ending (0, 1 or 2)
};

// "a\r\n\nb" gives {0,1,2}, {3,0,1} and {4,1,0}. A lone CR also ends a line, and a line ending at
// the very end adds no empty line after it, so only the last line can have an eol of 0.
std::vector<Line> splitLines(std::string_view text)
{
    std::vector<Line> lines;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = pos;
        while (end < text.size() && text[end] != '\r' && text[end] != '\n')
            ++end;
        size_t eol = 0;
        if (end < text.size()) {
            eol = (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? 2 : 1;
        }
        lines.push_back({pos, end - pos, eol});
        pos = end + eol;
    }
    return lines;
}

// CR and LF are not listed because splitLines has already taken them off.
bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}

std::string_view trim(std::string_view s)
{
    while (!s.empty() && isBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

bool sameName(std::string_view a, std::string_view b)
{
    return sameIgnoringAsciiCase(a, b);
}

// What one line of a profile is.
struct Parsed {
    // Other stands for blank lines and ";" comments. The views below point into the parsed text,
    // which must outlive them.
    enum Kind { Other, Section, Key } kind = Other;
    std::string_view name;
    // Tells "key" from "key=": both have an empty value, but a lookup finds a value only for the
    // second.
    bool hasValue = false;
    std::string_view value;
};

Parsed parseLine(std::string_view raw)
{
    Parsed p;
    std::string_view s = trim(raw);
    if (s.empty() || s.front() == ';')
        return p;
    if (s.front() == '[') {
        // The last bracket closes the name, so "[a]b] x" names "a]b" and what follows is ignored.
        // Without a closing bracket the line is read as a key line.
        auto close = s.rfind(']');
        if (close != std::string_view::npos) {
            p.kind = Parsed::Section;
            p.name = trim(s.substr(1, close - 1));
            return p;
        }
    }
    p.kind = Parsed::Key;
    // The first "=" divides the line, so "k=a=b" has the value "a=b".
    auto eq = s.find('=');
    if (eq == std::string_view::npos) {
        p.name = s;
        return p;
    }
    p.name = trim(s.substr(0, eq));
    p.hasValue = true;
    p.value = trim(s.substr(eq + 1));
    return p;
}

// Takes off one pair at most. The size check keeps a lone quote from counting as both its own
// start and end.
std::string_view unquote(std::string_view v)
{
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        return v.substr(1, v.size() - 2);
    return v;
}

// A value as its line holds it: one that a read would not give back as it
// stands (blanks at either end, which a read trims, or a pair of matching
// quotes around it, which a read removes) goes in double quotes, which a read
// removes again. A picked file name may well end in a blank.
std::string storedValue(std::string_view value)
{
    const bool blankAtAnEnd = !value.empty() && (isBlank(value.front()) || isBlank(value.back()));
    // unquote shortens just a value in matching quotes, so a changed size means a read would alter
    // it: 'a' is stored as "'a'", and a read removes the outer pair alone.
    if (blankAtAnEnd || unquote(value).size() != value.size())
        return "\"" + std::string(value) + "\"";
    return std::string(value);
}

// The result may point into `text`, which must stay alive while it is used. A single line without
// an ending also gets CRLF.
std::string_view firstLineEnding(std::string_view text, const std::vector<Line>& lines)
{
    for (const Line& l : lines)
        if (l.eol)
            return text.substr(l.begin + l.length, l.eol);
    return "\r\n";
}

constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

bool startsWithBom(std::string_view text)
{
    return text.substr(0, ByteOrderMark.size()) == ByteOrderMark;
}

// At most ProfileStringMax bytes of `s`, never ending inside a UTF-8 character.
std::string capped(std::string_view s)
{
    if (s.size() <= ProfileStringMax)
        return std::string(s);
    // s[n] is the first byte left out, and it exists because `s` is longer than the limit. If a
    // three-byte character starts at byte 2045, the cut moves back from 2047 to 2045 and drops it
    // whole.
    size_t n = ProfileStringMax;
    while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80)
        --n;  // s[n] continues a character that began before the cut
    return std::string(s.substr(0, n));
}

}  // namespace

std::optional<std::string> profileLookup(std::string_view text, std::string_view section,
                                         std::string_view key)
{
    // Some editors start a UTF-8 file with a byte-order mark; it is not part
    // of the first line.
    if (startsWithBom(text))
        text.remove_prefix(ByteOrderMark.size());
    bool inSection = false;
    bool seenSection = false;
    for (const Line& l : splitLines(text)) {
        Parsed p = parseLine(text.substr(l.begin, l.length));
        if (p.kind == Parsed::Section) {
            if (inSection)
                return std::nullopt;  // only the first section of a name counts
            if (!seenSection && sameName(p.name, section))
                inSection = seenSection = true;
        } else if (inSection && p.kind == Parsed::Key && sameName(p.name, key)) {
            // The first line with the key decides, even without "=": a later "key=1" in the
            // section is not looked at.
            if (!p.hasValue)
                return std::nullopt;
            // Quotes go before the cut; the other way round, a long value could lose its closing
            // quote and keep the opening one.
            return capped(unquote(p.value));
        }
    }
    return std::nullopt;
}

std::string profileUpdate(std::string_view text, std::string_view section,
                          std::string_view key, std::string_view value)
{
    // The mark would hide a "[" on the first line, so the section would not be found and would be
    // added again. It is taken off for the edit and put back in front.
    if (startsWithBom(text))
        return std::string(ByteOrderMark)
               + profileUpdate(text.substr(ByteOrderMark.size()), section, key, value);
    const std::vector<Line> lines = splitLines(text);
    const std::string_view eol = firstLineEnding(text, lines);

    // In both indexes lines.size() means that the section has not been found.
    size_t header = lines.size();     // index of the section's header line
    size_t lastFilled = lines.size(); // last non-blank line of the section
    for (size_t i = 0; i < lines.size(); ++i) {
        const Line& l = lines[i];
        std::string_view raw = text.substr(l.begin, l.length);
        Parsed p = parseLine(raw);
        if (header == lines.size()) {
            if (p.kind == Parsed::Section && sameName(p.name, section))
                header = lastFilled = i;
            continue;
        }
        if (p.kind == Parsed::Section)
            break;
        if (p.kind == Parsed::Key && sameName(p.name, key)) {
            // Replace this line's content; its line ending and every other byte stay.
            std::string out(text.substr(0, l.begin));
            // The name keeps the file's spelling, but blanks around it and around "=" go: setting
            // "a" to 2 turns "  A = 1" into "A=2". Later lines with the same key stay, as lookups
            // stop at the first.
            out.append(p.name).append("=").append(storedValue(value));
            out.append(text.substr(l.begin + l.length));
            return out;
        }
        // Blank lines that close a section stay below a new key: adding b=2 to "[s]\na=1\n\n[t]\n"
        // gives "[s]\na=1\nb=2\n\n[t]\n". Comment lines count as filled.
        if (!trim(raw).empty())
            lastFilled = i;
    }

    if (header == lines.size()) {
        std::string out(text);
        // Without this the new header would be joined to the unfinished last line and not be read
        // as a section.
        if (!lines.empty() && lines.back().eol == 0)
            out.append(eol);
        out.append("[").append(section).append("]").append(eol);
        out.append(key).append("=").append(storedValue(value)).append(eol);
        return out;
    }

    // This is the header itself when the section holds nothing else, so the key then goes directly
    // below it.
    const Line& after = lines[lastFilled];
    size_t insertAt = after.begin + after.length + after.eol;
    std::string out(text.substr(0, insertAt));
    if (after.eol == 0)
        out.append(eol);
    out.append(key).append("=").append(storedValue(value)).append(eol);
    out.append(text.substr(insertAt));
    return out;
}

// `out` is written only on success, so a caller can keep a default in it. Leading blanks are
// skipped, while trailing ones make the parse fail.
bool parseProfileInteger(std::string_view s, int32_t& out)
{
    while (!s.empty() && isBlank(s.front()))
        s.remove_prefix(1);
    bool negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    bool hex = false;
    if (!s.empty() && s.front() == '$') {
        hex = true;
        s.remove_prefix(1);
    } else if (s.size() >= 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        hex = true;
        s.remove_prefix(2);
    }
    // A sign or a prefix alone, such as "-" or "0x", is not a number.
    if (s.empty())
        return false;

    uint64_t value = 0;
    // The limit applies to the digits without their sign: 2147483648 fails, but -2147483648
    // passes.
    const uint64_t limit = hex ? 0xFFFFFFFFull : (negative ? 0x80000000ull : 0x7FFFFFFFull);
    for (char c : s) {
        unsigned digit;
        if (c >= '0' && c <= '9')
            digit = static_cast<unsigned>(c - '0');
        else if (hex && c >= 'a' && c <= 'f')
            digit = static_cast<unsigned>(c - 'a' + 10);
        else if (hex && c >= 'A' && c <= 'F')
            digit = static_cast<unsigned>(c - 'A' + 10);
        else
            return false;
        // Checking after each digit keeps `value` within 32 bits before the next step, so the
        // 64-bit product cannot overflow, however many digits follow.
        value = value * (hex ? 16u : 10u) + digit;
        if (value > limit)
            return false;
    }
    // Negating as unsigned avoids signed overflow for -2147483648, whose bits 0x80000000 stay the
    // same. "$FFFFFFFF" becomes -1, and "-$10" becomes -16.
    uint32_t bits = static_cast<uint32_t>(value);
    if (negative)
        bits = 0u - bits;
    out = static_cast<int32_t>(bits);
    return true;
}

ProfileText decodeProfile(std::string_view bytes)
{
    ProfileText out;
    // Without a UTF-16 mark the bytes become the text unchanged. A UTF-8 mark stays in it, and the
    // text functions deal with that themselves.
    if (bytes.size() < 2 || !((bytes[0] == '\xFF' && bytes[1] == '\xFE') ||
                              (bytes[0] == '\xFE' && bytes[1] == '\xFF'))) {
        out.text = std::string(bytes);
        return out;
    }
    const bool little = bytes[0] == '\xFF';
    out.encoding = little ? ProfileEncoding::Utf16LittleEndian : ProfileEncoding::Utf16BigEndian;
    std::u16string units;
    units.reserve(bytes.size() / 2);
    for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
        // The casts to unsigned char matter where char is signed: a byte of 0x80 or more would
        // otherwise set the upper bits of the unit.
        const auto lo = static_cast<unsigned char>(bytes[little ? i : i + 1]);
        const auto hi = static_cast<unsigned char>(bytes[little ? i + 1 : i]);
        units += static_cast<char16_t>(lo | (hi << 8));
    }
    out.text = toUtf8(units);
    // An odd last byte is dropped and a lone surrogate read as U+FFFD:
    // neither would survive a rewrite.
    out.exact = bytes.size() % 2 == 0 && toUtf16(out.text) == units;
    return out;
}

std::string encodeProfile(std::string_view text, ProfileEncoding encoding)
{
    if (encoding == ProfileEncoding::Bytes)
        return std::string(text);
    const bool little = encoding == ProfileEncoding::Utf16LittleEndian;
    // The mark is encoded like any other unit, so it comes out as FF FE in little-endian order and
    // FE FF in big-endian order.
    const std::u16string units = u"\uFEFF" + toUtf16(text);
    std::string out;
    out.reserve(units.size() * 2);
    for (char16_t u : units) {
        const auto lo = static_cast<char>(u & 0xFF), hi = static_cast<char>(u >> 8);
        out += little ? lo : hi;
        out += little ? hi : lo;
    }
    return out;
}

std::string readProfileString(const std::string& file, std::string_view section,
                              std::string_view key, std::string_view def)
{
    std::string bytes;
    if (!readWholeFile(file, bytes))
        return capped(def);
    // The decoded text is a temporary that lives to the end of this statement; that is enough,
    // since the lookup returns a string of its own. A key with an empty value gives "", not `def`.
    auto found = profileLookup(decodeProfile(bytes).text, section, key);
    return found ? *found : capped(def);
}

bool writeProfileString(const std::string& file, std::string_view section,
                        std::string_view key, std::string_view value)
{
    const ProfileEntry entry{std::string(key), std::string(value)};
    return writeProfileStrings(file, section, std::span(&entry, 1));
}

namespace {

// Checks everything before the first edit and writes once at the end, so a refused value leaves
// the file untouched. With `always` the file is replaced even when its text comes out the same.
bool rewriteProfile(const std::string& file, std::string_view section,
                    std::span<const ProfileEntry> entries,
                    std::span<const std::string_view> removals, bool always)
{
    // A line break or NUL in a value would add lines of its own to the file.
    for (const ProfileEntry& e : entries)
        for (char c : e.value)
            if (c == '\r' || c == '\n' || c == '\0')
                return false;
    std::string bytes;
    bool exists = true;
    if (!readWholeFile(file, bytes)) {
        if (fileExists(file))
            return false;  // there but unreadable: never replace it blindly
        bytes.clear();
        exists = false;
    }
    ProfileText decoded = decodeProfile(bytes);
    // Conversion to UTF-16 and back alters invalid UTF-8, which is how isUtf8 detects it. Files
    // taken byte for byte need no such check, as their text is written as it stands.
    if (decoded.encoding != ProfileEncoding::Bytes) {
        // A rewrite would change bytes of the file nobody asked to change.
        const auto isUtf8 = [](std::string_view s) { return toUtf8(toUtf16(s)) == s; };
        if (!decoded.exact || !isUtf8(section))
            return false;
        for (const ProfileEntry& e : entries)
            if (!isUtf8(e.key) || !isUtf8(e.value))
                return false;
    }
    const std::string before = decoded.text;
    // Removals come first, so a key in both lists ends up with its new value.
    for (const std::string_view key : removals)
        decoded.text = profileRemove(decoded.text, section, key);
    // Each update works on the result of the one before, so when a key is listed twice the later
    // value stands.
    for (const ProfileEntry& e : entries)
        decoded.text = profileUpdate(decoded.text, section, e.key, e.value);
    // Removals alone do not create a missing file.
    if (!always && decoded.text == before && (exists || entries.empty()))
        return true;
    return replaceFileContents(file, encodeProfile(decoded.text, decoded.encoding));
}

}  // namespace

bool writeProfileStrings(const std::string& file, std::string_view section,
                         std::span<const ProfileEntry> entries)
{
    return rewriteProfile(file, section, entries, {}, true);
}

bool updateProfile(const std::string& file, std::string_view section,
                   std::span<const ProfileEntry> entries,
                   std::span<const std::string_view> removals)
{
    return rewriteProfile(file, section, entries, removals, false);
}

std::string profileRemove(std::string_view text, std::string_view section, std::string_view key)
{
    if (startsWithBom(text))
        return std::string(ByteOrderMark)
               + profileRemove(text.substr(ByteOrderMark.size()), section, key);
    std::string out;
    out.reserve(text.size());
    bool inSection = false;
    bool seenSection = false;
    for (const Line& l : splitLines(text)) {
        const Parsed p = parseLine(text.substr(l.begin, l.length));
        if (p.kind == Parsed::Section) {
            // Goes false at the next header, and `seenSection` keeps it false for a second section
            // of the same name, whose lines are kept.
            inSection = !seenSection && sameName(p.name, section);
            seenSection = seenSection || inSection;
        } else if (inSection && p.kind == Parsed::Key && sameName(p.name, key)) {
            // Drops the line together with its ending, and does so for every match in the section:
            // were a duplicate left, lookups would find that one next. A key line without "=" goes
            // too.
            continue;
        }
        out.append(text.substr(l.begin, l.length + l.eol));
    }
    return out;
}

bool removeProfileKeys(const std::string& file, std::string_view section,
                       std::span<const std::string_view> keys)
{
    std::string bytes;
    if (!readWholeFile(file, bytes))
        return !fileExists(file);  // nothing to remove from a file that is not there
    const ProfileText decoded = decodeProfile(bytes);
    std::string changed = decoded.text;
    for (const std::string_view key : keys)
        changed = profileRemove(changed, section, key);
    // Comes before the test of `exact`, so a file that cannot be rewritten still counts as success
    // when it holds none of the keys.
    if (changed == decoded.text)
        return true;
    // A UTF-16 file a rewrite could not give back byte for byte is left alone.
    return decoded.exact && replaceFileContents(file, encodeProfile(changed, decoded.encoding));
}

}  // namespace cvt::platform
