/*
 * Works out where the copy of a data file may lie, finds one that is there and writes a new one.
 * backupPlaces turns the file's identity into candidate paths; existingBackup and keepBackup both
 * try the data file's folder first, then the settings folder. Places from earlier versions are
 * searched last and not written to. Hashing and date helpers supply the number in a copy's name
 * and the day in its description.
 */
#include "objdata/backup.h"

#include "common/errortexts.h"
#include "platform/backupfile.h"
#include "platform/fileio.h"
#include "platform/userdirs.h"

#include <cstdint>
#include <cstdio>
#include <ctime>

namespace cvt {

namespace {

// FNV-1a: small, stable across runs and systems, and spread well enough for
// the handful of game copies one player has. Earlier versions numbered the
// copy with it too, from the path as spelt.
std::string pathNumber(const std::string& path)
{
    // The constants and the xor-then-multiply order decide the names of copies already on disk:
    // change either and those copies are no longer found.
    uint64_t h = 14695981039346656037ull;
    for (const char c : path) {
        // Without the cast, a byte such as 0xE9 would be sign-extended where char is signed and
        // give another number there.
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ull;
    }
    char number[17];
    std::snprintf(number, sizeof number, "%016llx", static_cast<unsigned long long>(h));
    return number;
}

std::string dateOf(std::time_t t)
{
    std::tm local{};
#ifdef _WIN32
    if (localtime_s(&local, &t) != 0)
        return {};
#else
    if (!localtime_r(&t, &local))
        return {};
#endif
    // A date like 2026-12-16 takes 11 bytes with its terminator; strftime returns 0 if the result
    // does not fit, which becomes an empty string.
    char date[16];
    return std::strftime(date, sizeof date, "%Y-%m-%d", &local) ? date : std::string();
}

}  // namespace

std::string describeCopy(const CopyInfo& copy)
{
    if (copy.origin == CopyOrigin::GameOwn)
        return text::CopyOfGameValues;
    return copy.afterGameChanged ? text::copyAfterGameChanged(copy.foundOn)
                                 : text::copyAsFound(copy.foundOn);
}

std::string contentNumber(std::span<const unsigned char> bytes)
{
    return pathNumber(std::string(bytes.begin(), bytes.end()));
}

std::string identityNumber(const platform::FileIdentity& identity)
{
    return pathNumber(identity.key);
}

BackupPlaces backupPlaces(const platform::FileIdentity& identity, const std::string& spelling,
                          const std::string& settingsFolder)
{
    BackupPlaces places;
    places.beside = identity.path + BackupSuffix;
    if (!settingsFolder.empty()) {
        const std::string name = identity.path.substr(platform::directoryPart(identity.path).size());
        auto numbered = [&](const std::string& number) {
            return settingsFolder + name + "." + number + BackupSuffix;
        };
        places.inSettings = numbered(identityNumber(identity));
        for (const std::string& old : {platform::absolutePath(spelling), identity.path}) {
            const std::string place = numbered(pathNumber(old));
            // The loop runs at most twice, so comparing with the first entry is enough to keep out
            // a duplicate when the spelling and the identity's path agree.
            if (place != places.inSettings && (places.earlier.empty() || places.earlier[0] != place))
                places.earlier.push_back(place);
        }
    }
    return places;
}

BackupPlaces backupPlaces(const std::string& dataFilePath, const std::string& settingsFolder)
{
    return backupPlaces(platform::fileIdentity(dataFilePath), dataFilePath, settingsFolder);
}

std::optional<std::string> existingBackup(const BackupPlaces& places)
{
    // Any kind of entry counts, a folder as well as a file, so a hit means the name is taken and
    // the caller still has to judge what lies there.
    auto there = [](const std::string& place) {
        return !place.empty() && platform::entryKind(place) != platform::EntryKind::Missing;
    };
    if (there(places.beside))
        return places.beside;
    if (there(places.inSettings))
        return places.inSettings;
    for (const std::string& place : places.earlier)
        if (there(place))
            return place;
    return std::nullopt;
}

KeepOutcome keepBackup(const BackupPlaces& places, const std::string& dataFilePath,
                       const std::string& settingsFolder,
                       std::span<const unsigned char> bytes) noexcept
{
    using platform::CreateResult;
    try {
        // A place left out counts as one that refuses.
        const CreateResult beside =
            places.beside.empty() ? CreateResult::Refused
                                  : platform::createFileOnce(places.beside, bytes, dataFilePath);
        if (beside == CreateResult::Created)
            return {places.beside, nullptr};
        // With no second place to try, the first result alone picks the reason.
        if (places.inSettings.empty())
            return {{}, beside == CreateResult::DiskFull ? text::NoCopyDiskFull
                        : beside == CreateResult::Exists  ? text::NoCopyNameTaken
                        : beside == CreateResult::Refused ? text::NoCopyFoldersRefuse
                                                          : text::NoCopyWriteFailed};
        // A settings folder that cannot be made is one that may not be
        // written, as the reason says.
        const CreateResult there =
            platform::makeDirectories(settingsFolder)
                ? platform::createFileOnce(places.inSettings, bytes, dataFilePath)
                : CreateResult::Refused;
        if (there == CreateResult::Created)
            return {places.inSettings, nullptr};
        // The order ranks the reasons when the two places fail differently. A full disk in either
        // wins, then a taken name; refusal is reported only when both refuse. Refused beside and
        // Exists in settings gives NoCopyNameTaken.
        if (beside == CreateResult::DiskFull || there == CreateResult::DiskFull)
            return {{}, text::NoCopyDiskFull};
        if (beside == CreateResult::Exists || there == CreateResult::Exists)
            return {{}, text::NoCopyNameTaken};
        if (beside == CreateResult::Refused && there == CreateResult::Refused)
            return {{}, text::NoCopyFoldersRefuse};
        return {{}, text::NoCopyWriteFailed};
    } catch (...) {
        // An exception leaving a noexcept function would terminate the program, so it becomes an
        // ordinary failed outcome.
        return {{}, text::NoCopyWriteFailed};
    }
}

std::string todaysDate()
{
    return dateOf(std::time(nullptr));
}

std::string changedOnDate(const std::string& path)
{
    const auto when = platform::lastChangeTime(path);
    return when ? dateOf(static_cast<std::time_t>(*when)) : std::string();
}

}  // namespace cvt
