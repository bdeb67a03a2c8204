#include "cli/names.h"

#include "objdata/categories.h"

namespace cvt::cli {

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
    return std::nullopt;
}

std::string shortened(const std::string& argument)
{
    constexpr size_t Longest = 60;
    if (argument.size() <= Longest)
        return argument;
    // Never cut inside a UTF-8 sequence.
    size_t cut = Longest;
    while (cut > 0 && (static_cast<unsigned char>(argument[cut]) & 0xC0) == 0x80)
        --cut;
    return argument.substr(0, cut) + "...";
}

}  // namespace cvt::cli
