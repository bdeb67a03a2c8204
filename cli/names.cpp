#include "cli/names.h"

#include "objdata/categories.h"

#include <algorithm>
#include <utility>

namespace cvt::cli {

namespace {

// Other spellings accepted for a category: the window's label keeps its
// own spelling, players type the usual one.
constexpr std::pair<const char*, size_t> OtherSpellings[] = {{"vehicles", 1}};
static_assert(Categories[1].code == 6);

// Edits between two words: insertions, deletions, substitutions and
// swaps of neighbours (the optimal string alignment distance).
size_t editDistance(const std::string& a, const std::string& b)
{
    // Never less than the difference in length; beyond a few edits the
    // exact number matters to no one, and a word may be very long.
    const size_t apart = a.size() > b.size() ? a.size() - b.size() : b.size() - a.size();
    if (apart > 2)
        return apart;
    std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
    for (size_t i = 0; i <= a.size(); ++i)
        d[i][0] = i;
    for (size_t j = 0; j <= b.size(); ++j)
        d[0][j] = j;
    for (size_t i = 1; i <= a.size(); ++i)
        for (size_t j = 1; j <= b.size(); ++j) {
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1,
                                d[i - 1][j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1)});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    return d[a.size()][b.size()];
}

// Decodes one UTF-8 sequence at `i`: its length, or 0 when the bytes there
// are not one (overlong forms, surrogates and values past U+10FFFF
// included).
size_t utf8Length(std::string_view s, size_t i, char32_t& value)
{
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char b = byte(i);
    size_t n;
    char32_t min;
    if (b < 0x80)
        return value = b, 1;
    if ((b & 0xE0) == 0xC0)
        n = 2, min = 0x80, value = b & 0x1F;
    else if ((b & 0xF0) == 0xE0)
        n = 3, min = 0x800, value = b & 0x0F;
    else if ((b & 0xF8) == 0xF0)
        n = 4, min = 0x10000, value = b & 0x07;
    else
        return 0;
    if (i + n > s.size())
        return 0;
    for (size_t k = 1; k < n; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80)
            return 0;
        value = (value << 6) | (byte(i + k) & 0x3F);
    }
    if (value < min || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return 0;
    return n;
}

}  // namespace

std::string lowerAscii(std::string s)
{
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return s;
}

std::string categoryName(size_t index)
{
    std::string name = lowerAscii(Categories[index].label);
    for (char& c : name)
        if (c == ' ')
            c = '-';
    return name;
}

std::optional<size_t> findCategory(const std::string& name)
{
    const std::string lower = lowerAscii(name);
    for (size_t i = 0; i < CategoryCount; ++i)
        if (lower == categoryName(i) || lower == Categories[i].settingsKey)
            return i;
    for (const auto& [spelling, index] : OtherSpellings)
        if (lower == spelling)
            return index;
    return std::nullopt;
}

std::optional<std::string> nearestName(const std::string& word,
                                       const std::vector<std::string>& candidates)
{
    const std::string lower = lowerAscii(word);
    std::optional<std::string> best;
    size_t bestDistance = 0;
    bool tie = false;
    for (const std::string& candidate : candidates) {
        const size_t distance = editDistance(lower, lowerAscii(candidate));
        if (distance == 0 || distance > 2 || distance > std::max<size_t>(1, candidate.size() / 3))
            continue;
        if (!best || distance < bestDistance) {
            best = candidate, bestDistance = distance, tie = false;
        } else if (distance == bestDistance) {
            tie = true;
        }
    }
    return tie ? std::nullopt : best;
}

std::optional<std::string> nearestCategoryName(const std::string& word)
{
    // One candidate per category, by the spelling nearest to the word, so
    // that a name and its other spelling never tie with each other.
    std::vector<std::string> nearest;
    const std::string lower = lowerAscii(word);
    for (size_t i = 0; i < CategoryCount; ++i) {
        std::vector<std::string> spellings{categoryName(i), Categories[i].settingsKey};
        for (const auto& [spelling, index] : OtherSpellings)
            if (index == i)
                spellings.emplace_back(spelling);
        nearest.push_back(*std::min_element(
            spellings.begin(), spellings.end(), [&](const std::string& a, const std::string& b) {
                return editDistance(lower, a) < editDistance(lower, b);
            }));
    }
    return nearestName(word, nearest);
}

std::string printable(std::string_view text)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        char32_t value = 0;
        const size_t n = utf8Length(text, i, value);
        if (n == 0 || value < 0x20 || value == 0x7F || (value >= 0x80 && value < 0xA0)) {
            // Each byte of it, so the escape says exactly what is there.
            for (size_t k = i; k < i + std::max<size_t>(n, 1); ++k) {
                const auto b = static_cast<unsigned char>(text[k]);
                out += "\\x";
                out += hex[b >> 4];
                out += hex[b & 15];
            }
            i += std::max<size_t>(n, 1);
            continue;
        }
        out.append(text.substr(i, n));
        i += n;
    }
    return out;
}

bool isUtf8(std::string_view text)
{
    char32_t value = 0;
    for (size_t i = 0, n = 0; i < text.size(); i += n)
        if ((n = utf8Length(text, i, value)) == 0)
            return false;
    return true;
}

std::string shown(const std::string& argument)
{
    constexpr size_t Longest = 60;
    if (argument.size() <= Longest)
        return printable(argument);
    // Never cut inside a UTF-8 sequence.
    size_t cut = Longest;
    while (cut > 0 && (static_cast<unsigned char>(argument[cut]) & 0xC0) == 0x80)
        --cut;
    return printable(argument.substr(0, cut)) + "...";
}

}  // namespace cvt::cli
