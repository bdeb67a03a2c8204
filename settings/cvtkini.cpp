#include "settings/cvtkini.h"

#include "common/errors.h"
#include "common/texts.h"
#include "platform/fileio.h"
#include "platform/profile.h"

#include <vector>

namespace cvt {

IniStore::IniStore() = default;

IniStore::IniStore(std::string filePath) : fixedPath_(std::move(filePath)) {}

std::string IniStore::fileName() const
{
    if (!fixedPath_.empty())
        return fixedPath_;
    return platform::executableDirectory() + SettingsFileName;
}

std::string IniStore::readString(const std::string& section, const std::string& key,
                                 const std::string& def) const
{
    return platform::readProfileString(fileName(), section, key, def);
}

int32_t IniStore::readInteger(const std::string& section, const std::string& key,
                              int32_t def) const
{
    int32_t value = def;
    std::string text = readString(section, key, "");
    if (!platform::parseProfileInteger(text, value))
        return def;
    return value;
}

void IniStore::writeString(const std::string& section, const std::string& key,
                           const std::string& value) const
{
    const std::string file = fileName();
    if (!platform::writeProfileString(file, section, key, value))
        throw UserError(text::unableToWrite(file));
}

void IniStore::writeInteger(const std::string& section, const std::string& key,
                            int32_t value) const
{
    writeString(section, key, std::to_string(value));
}

void IniStore::writeIntegers(const std::string& section, std::span<const IntegerKey> values) const
{
    std::vector<platform::ProfileEntry> entries;
    entries.reserve(values.size());
    for (const IntegerKey& v : values)
        entries.push_back({v.key, std::to_string(v.value)});
    const std::string file = fileName();
    if (!platform::writeProfileStrings(file, section, entries))
        throw UserError(text::unableToWrite(file));
}

}  // namespace cvt
