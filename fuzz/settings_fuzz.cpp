// Fuzz target: any bytes as the settings file, then one write.
//
// Input: [k][n][n bytes of value][the settings file]. k picks the key and
// section to write: one of the program's own keys, or a name found in the
// file (bit 6: a section found in the file instead of "settings"). A file
// starting with a UTF-16 byte-order mark is read as UTF-16.
//
// What must hold:
// - reading any key never fails and never crashes;
// - a value holding CR, LF or NUL is refused with "Unable to write to
//   <path>" and the file stays byte for byte as it was;
// - any other value is stored as written: the key reads it back (when the
//   reader can hold it unchanged: no blanks around it, no enclosing quotes,
//   at most 2047 bytes) and every other key reads as before;
// - a UTF-16 file stays UTF-16 in its byte order; one that a rewrite could
//   not give back byte for byte (odd length, lone surrogate), or a value
//   that is not UTF-8 for it, is refused and stays as it was;
// - no temporary file is ever left beside the settings file.

#include "fuzz/fuzzsupport.h"
#include "support/testfiles.h"

#include "common/errors.h"
#include "common/utf16.h"
#include "platform/profile.h"
#include "settings/cvtkini.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using cvt::fuzz::check;

const char* const ProgramKeys[] = {"startdir", "acmax",  "vehmax", "admax",  "gfmax",
                                   "bldmax",   "expmax", "smkmax", "firemax", "flash"};

bool blank(char c)
{
    return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}

std::string_view trimmed(std::string_view s)
{
    while (!s.empty() && blank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && blank(s.back()))
        s.remove_suffix(1);
    return s;
}

// A name the file format can hold as it is: a line "name=value" or
// "[name]" made from it reads back as that same name.
bool cleanName(std::string_view s)
{
    if (s.empty() || blank(s.front()) || blank(s.back()) || s.front() == '[' || s.front() == ';')
        return false;
    for (char c : s)
        if (c == '\r' || c == '\n' || c == '=' || c == ']')
            return false;
    return true;
}

bool sameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

// Names of sections and keys that appear in the text, roughly: enough to
// probe the keys the file holds, whatever the reader makes of them.
void namesIn(std::string_view text, std::vector<std::string>& sections,
             std::vector<std::string>& keys)
{
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = trimmed(text.substr(pos, end - pos));
        pos = end + 1;
        if (!line.empty() && line.front() == '[') {
            const size_t close = line.rfind(']');
            if (close != std::string_view::npos) {
                std::string_view name = trimmed(line.substr(1, close - 1));
                if (cleanName(name) && sections.size() < 4)
                    sections.emplace_back(name);
            }
            continue;
        }
        const size_t eq = line.find('=');
        if (eq != std::string_view::npos) {
            std::string_view name = trimmed(line.substr(0, eq));
            if (cleanName(name) && keys.size() < 24)
                keys.emplace_back(name);
        }
    }
}

struct Probe {
    std::string section;
    std::string key;
};

struct Reading {
    std::string text;
    int32_t number;
};

// The program's own keys are read through the store, as the program reads
// them; the rest straight from the text, which is what the store does after
// reading the file, at a fraction of the cost. Both take a default no file
// can hold, so a missing key shows.
Reading readProbe(const cvt::IniStore& ini, const std::string& text, const Probe& p)
{
    Reading r{"", -77};
    if (p.section == "settings" && std::find(std::begin(ProgramKeys), std::end(ProgramKeys), p.key)
                                       != std::end(ProgramKeys))
        r.text = ini.readString(p.section, p.key, "\x01missing");
    else
        r.text = cvt::platform::profileLookup(text, p.section, p.key).value_or("\x01missing");
    cvt::platform::parseProfileInteger(r.text, r.number);
    return r;
}

// Blanks at either end or a pair of quotes around the value are written in
// double quotes, which a read removes again.
bool writtenQuoted(std::string_view value)
{
    if (!value.empty() && (blank(value.front()) || blank(value.back())))
        return true;
    return value.size() >= 2 && (value.front() == '"' || value.front() == '\'')
           && value.back() == value.front();
}

bool readsUnchanged(std::string_view value)
{
    return value.size() <= cvt::platform::ProfileStringMax;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string& dir = cvt::fuzz::workDirectory();
    const std::string path = dir + "/cvtk.INI";

    const uint8_t k = size > 0 ? data[0] : 0;
    const size_t n = size > 1 ? data[1] : 0;
    const size_t valueStart = std::min<size_t>(2, size);
    const size_t valueSize = std::min(n, size - valueStart);
    const std::string value(reinterpret_cast<const char*>(data) + valueStart, valueSize);
    const std::string file(reinterpret_cast<const char*>(data) + valueStart + valueSize,
                           size - valueStart - valueSize);
    cvt::test::writeBytes(path, file);
    // What the reader makes of the bytes: the file's text, in UTF-8.
    const cvt::platform::ProfileText decoded = cvt::platform::decodeProfile(file);
    const bool utf16 = decoded.encoding != cvt::platform::ProfileEncoding::Bytes;

    std::vector<std::string> sections{"settings"};
    std::vector<std::string> keys(std::begin(ProgramKeys), std::end(ProgramKeys));
    // Names from the file come after the program's, up to a few dozen.
    namesIn(decoded.text, sections, keys);

    std::vector<Probe> probes;
    for (const std::string& s : sections)
        for (const std::string& key : keys)
            probes.push_back({s, key});

    const cvt::IniStore ini(path);
    std::vector<Reading> before;
    for (const Probe& p : probes)
        before.push_back(readProbe(ini, decoded.text, p));

    // The key to write: the program's keys in their own spelling or in
    // capitals, or a name the file holds.
    std::string key = keys[(k & 0x3F) % keys.size()];
    if ((k & 0x80) && (k & 0x3F) < std::size(ProgramKeys))
        for (char& c : key)
            c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
    const std::string section = (k & 0x40) ? sections[(k & 0x3F) % sections.size()] : "settings";

    const bool refusable =
        value.find_first_of(std::string("\r\n\0", 3)) != std::string::npos
        || (utf16 && (!decoded.exact || cvt::toUtf8(cvt::toUtf16(value)) != value));
    std::string failure;
    try {
        ini.writeString(section, key, value);
    } catch (const cvt::UserError& e) {
        failure = e.what();
    }
    const std::string after = cvt::test::readBytes(path);
    check(cvt::fuzz::onlyEntry(dir, "cvtk.INI"), "a temporary file was left beside the settings file");

    if (refusable) {
        check(failure == "Unable to write to " + path,
              "a value with a line break, or one a UTF-16 file cannot hold, was not refused");
        check(after == file, "a refused write changed the settings file");
        return 0;
    }
    check(failure.empty(), "a plain write failed");
    const cvt::platform::ProfileText written = cvt::platform::decodeProfile(after);
    check(written.encoding == decoded.encoding && written.exact,
          "the file did not keep its encoding");
    const std::string stored = writtenQuoted(value) ? "\"" + value + "\"" : value;
    check(written.text.find("=" + stored) != std::string::npos, "the value was not stored as written");
    if (readsUnchanged(value)) {
        check(ini.readString(section, key, "\x01missing") == value, "the key does not read back");
        int32_t number = -77;
        const bool isNumber = cvt::platform::parseProfileInteger(value, number);
        check(ini.readInteger(section, key, -77) == (isNumber ? number : -77),
              "the key does not read back as a number");
    }

    for (size_t i = 0; i < probes.size(); ++i) {
        if (sameName(probes[i].section, section) && sameName(probes[i].key, key))
            continue;
        const Reading now = readProbe(ini, written.text, probes[i]);
        check(now.text == before[i].text && now.number == before[i].number,
              "another key reads differently after the write");
    }
    return 0;
}
