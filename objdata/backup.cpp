#include "objdata/backup.h"

#include "objdata/datafilelocation.h"
#include "platform/backupfile.h"
#include "platform/fileio.h"
#include "platform/userdirs.h"

#include <cstdint>
#include <cstdio>

namespace cvt {

namespace {

// FNV-1a: small, stable across runs and systems, and spread well enough for
// the handful of game copies one player has.
uint64_t pathNumber(const std::string& path)
{
    uint64_t h = 14695981039346656037ull;
    for (const char c : path) {
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ull;
    }
    return h;
}

}  // namespace

BackupPlaces backupPlaces(const std::string& dataFilePath, const std::string& settingsFolder)
{
    BackupPlaces places;
    places.beside = dataFilePath + BackupSuffix;
    if (!settingsFolder.empty()) {
        const std::string folder = directoryPart(dataFilePath);
        const std::string name = dataFilePath.substr(folder.size());
        char number[17];
        std::snprintf(number, sizeof number, "%016llx",
                      static_cast<unsigned long long>(
                          pathNumber(platform::absolutePath(dataFilePath))));
        places.inSettings = settingsFolder + name + "." + number + BackupSuffix;
    }
    return places;
}

std::optional<std::string> existingBackup(const BackupPlaces& places)
{
    for (const std::string* place : {&places.beside, &places.inSettings})
        if (!place->empty() && platform::entryKind(*place) != platform::EntryKind::Missing)
            return *place;
    return std::nullopt;
}

void keepBackup(const std::string& dataFilePath, const std::string& settingsFolder,
                const std::function<std::vector<unsigned char>()>& currentBytes) noexcept
{
    try {
        const BackupPlaces places = backupPlaces(dataFilePath, settingsFolder);
        if (existingBackup(places))
            return;
        const std::vector<unsigned char> bytes = currentBytes();
        if (platform::createFileOnce(places.beside, bytes, dataFilePath))
            return;
        // Another run may have just kept one: never a second copy then.
        if (places.inSettings.empty()
            || platform::entryKind(places.beside) != platform::EntryKind::Missing)
            return;
        platform::makeDirectories(settingsFolder);
        platform::createFileOnce(places.inSettings, bytes, dataFilePath);
    } catch (...) {
        // The file could not be read whole, or no memory for it: the Save
        // goes on without a copy, and its own work meets any fault itself.
    }
}

}  // namespace cvt
