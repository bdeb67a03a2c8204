#include "objdata/datafilelocation.h"

#include "common/pathtext.h"
#include "objdata/remembered.h"
#include "platform/fileio.h"
#include "platform/virtualstore.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace cvt {

namespace {

// The player's choice of data file, remembered as given (its attributes
// cleared, as the game needs it writable). Values an older version saved
// belong to the file the old choice names: said so in the same write, as
// nothing could tell once the choice is another. The same choice again
// changes nothing in the settings.
void rememberChoice(const IniStore& ini, const std::string& path)
{
    platform::clearAttributes(path);
    const std::string before = ini.readString(keys::Section, keys::StartDir, "");
    if (!before.empty()
        && knownIdentity(dataFileToEdit(before), ini).key
               == knownIdentity(dataFileToEdit(path), ini).key) {
        if (before != path) {
            const std::vector<StringKey> choice{{keys::StartDir, path}};
            ini.update(keys::Section, choice, {});
        }
        return;
    }
    std::vector<StringKey> written = tieOlderValues(ini);
    written.push_back({keys::StartDir, path});
    ini.update(keys::Section, written, {});
}

// The file to edit for the remembered choice.
std::string rememberedFileToEdit(const IniStore& ini)
{
    return dataFileToEdit(ini.readString(keys::Section, keys::StartDir, ""));
}

bool sameNameAnyCase(std::string_view a, std::string_view b)
{
    return sameIgnoringAsciiCase(a, b);
}

}  // namespace

std::optional<std::string> findDataFileIn(const std::string& directory)
{
    // The game's file is often spelt "OBJDAT.DAT"; names may be case
    // sensitive, so look at every entry rather than at one spelling.
    std::vector<std::string> matches;
    for (const std::string& name : platform::directoryEntries(directory))
        if (sameNameAnyCase(name, DataFileName))
            matches.push_back(directory + name);
    // The exact spelling first, so a directory holding both picks it.
    std::stable_sort(matches.begin(), matches.end(), [](const std::string& a, const std::string& b) {
        return (a.ends_with(DataFileName) ? 0 : 1) < (b.ends_with(DataFileName) ? 0 : 1);
    });
    for (const auto& m : matches)
        if (platform::fileExists(m))
            return m;
    return std::nullopt;
}

namespace {
std::string& commandLineDataFile()
{
    static std::string path;
    return path;
}
}  // namespace

void setCommandLineDataFile(const std::string& path)
{
    commandLineDataFile() = path.empty() ? path : platform::absolutePath(path);
}

DataFileChoice locateDataFile(const IniStore& ini, const PickFile& pickFile)
{
    DataFileChoice choice;
    if (!commandLineDataFile().empty()) {
        // Taken once: anything later in the run picks as usual.
        rememberChoice(ini, std::exchange(commandLineDataFile(), std::string()));
    } else {
        const std::string stored = ini.readString(keys::Section, keys::StartDir, "");
        const auto found = findDataFileIn(directoryPart(stored));
        if (found && stored.empty()) {
            // First run started from the game's directory: remember the file
            // itself, so the path names the data file and not a directory.
            ini.writeString(keys::Section, keys::StartDir, platform::absolutePath(*found));
        } else if (!found) {
            if (auto picked = pickFile())
                rememberChoice(ini, *picked);
            else
                choice.cancelled = true;
        }
    }

    // Always the stored value; with nothing stored there is no data file,
    // and the commands say so instead of opening some other path.
    choice.path = rememberedFileToEdit(ini);
    return choice;
}

std::string dataFileToEdit(const std::string& chosen)
{
    // Where Windows keeps the game its own copy of the file, the game reads
    // that copy: edit it, and leave the player's pick in startdir.
    if (auto copy = platform::fileTheGameReads(chosen))
        return *copy;
    return chosen;
}

std::optional<std::string> chooseDataFile(const IniStore& ini, const PickFile& pickFile)
{
    const auto picked = pickFile();
    if (!picked)
        return std::nullopt;
    rememberChoice(ini, *picked);
    return rememberedFileToEdit(ini);
}

}  // namespace cvt
