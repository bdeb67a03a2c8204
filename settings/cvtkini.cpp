/*
 * Picks the one settings file for the run and turns typed reads and writes into calls on the
 * platform's profile functions. The folder choice is a plain function of its arguments; its result
 * is joined with the file name once and kept for the whole process. A store holds just its path
 * and a flag for creating the folder, so each read goes back to the profile functions. Writes end
 * in a UserError naming the file when the platform reports failure, while reads fall back to the
 * caller's default.
 */
#include "settings/cvtkini.h"

#include "common/errors.h"
#include "common/errortexts.h"
#include "platform/fileio.h"
#include "platform/profile.h"
#include "platform/userdirs.h"

#include <vector>

namespace cvt {

std::string settingsFolderFor(const platform::ProgramFolder& program,
                              const std::vector<std::string>& systemFolders,
                              const std::string& userFolder)
{
    // One failed condition is enough to lose the program's folder: a writable folder that only an
    // elevated run may write still gives `userFolder`.
    const bool portable = program.writable && !program.elevatedOnly && !program.installPrefix
                          && !program.anotherUsers
                          && !platform::isSystemLocation(program.path, systemFolders);
    return portable ? program.path : userFolder;
}

const std::string& settingsFilePath()
{
    // The file name is appended as it is, so either folder must already end with a separator.
    // Initialisation of a local static runs once even when several threads make the first call.
    static const std::string path =
        settingsFolderFor(platform::programFolder(), platform::systemFolders(),
                          platform::userSettingsDirectory())
        + SettingsFileName;
    return path;
}

IniStore::IniStore() : IniStore(settingsFilePath(), true) {}

IniStore::IniStore(std::string filePath, bool createFolder)
    : path_(std::move(filePath)), createFolder_(createFolder)
{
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
    // On failure `def` itself is returned, so nothing a failed parse may have left in `value` gets
    // out.
    if (!platform::parseProfileInteger(text, value))
        return def;
    return value;
}

// Cuts the path after its last separator: "/a/b/cvtk.INI" gives "/a/b/". With no separator, npos +
// 1 wraps to 0 and the folder is empty.
void IniStore::prepareFolder() const
{
    // A failure here shows as the write's own failure, naming the file.
    if (createFolder_)
        platform::makeDirectories(path_.substr(0, path_.find_last_of("/\\") + 1));
}

void IniStore::writeString(const std::string& section, const std::string& key,
                           const std::string& value) const
{
    prepareFolder();
    const std::string& file = fileName();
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
    prepareFolder();
    const std::string& file = fileName();
    if (!platform::writeProfileStrings(file, section, entries))
        throw UserError(text::unableToWrite(file));
}

void IniStore::removeKeys(const std::string& section, std::span<const char* const> keys) const
{
    // These views borrow the caller's strings, which must stay alive until the call below returns.
    std::vector<std::string_view> names(keys.begin(), keys.end());
    const std::string& file = fileName();
    if (!platform::removeProfileKeys(file, section, names))
        throw UserError(text::unableToWrite(file));
}

void IniStore::update(const std::string& section, std::span<const StringKey> values,
                      std::span<const std::string> removals) const
{
    std::vector<platform::ProfileEntry> entries;
    entries.reserve(values.size());
    for (const StringKey& v : values)
        entries.push_back({v.key, v.value});
    const std::vector<std::string_view> names(removals.begin(), removals.end());
    // Removals alone never create the folder.
    if (!entries.empty())
        prepareFolder();
    const std::string& file = fileName();
    if (!platform::updateProfile(file, section, entries, names))
        throw UserError(text::unableToWrite(file));
}

std::string IniStore::folder() const
{
    return platform::directoryPart(path_);
}

}  // namespace cvt
