#include "objdata/copypolicy.h"

#include "common/errors.h"
#include "common/errortexts.h"
#include "objdata/remembered.h"
#include "platform/fileio.h"

namespace cvt {

KnownFile knownFile(const std::string& path, const SettingsWriter& settings)
{
    if (path.empty())
        throw UserError(text::NoDataFile);
    KnownFile known;
    known.identity = platform::fileIdentity(path);
    known.recordNumber = identityNumber(known.identity);
    known.copyPlaces = backupPlaces(known.identity, path, settings.folder());
    return known;
}

std::optional<CopyInfo> copyOf(const KnownFile& file, const SettingsWriter& settings)
{
    if (const auto existing = existingBackup(file.copyPlaces))
        return recordedCopy(settings, file.identity, *existing);
    return std::nullopt;
}

CopyInfo originOfCopyTakenNow(const KnownFile& file, const SettingsWriter& settings)
{
    CopyInfo copy;
    if (changedOrValuesRemembered(settings, file.identity)) {
        copy.origin = CopyOrigin::AsFound;
        copy.foundOn = todaysDate();
    } else {
        copy.origin = CopyOrigin::GameOwn;
    }
    return copy;
}

bool dataFolderWritable(const std::string& dataFilePath)
{
    const std::string folder = platform::directoryPart(dataFilePath);
    return platform::directoryWritable(folder.empty() ? std::string(".") : folder);
}

std::string wouldKeepAt(const BackupPlaces& places, const std::string& dataFilePath)
{
    if (places.inSettings.empty() || dataFolderWritable(dataFilePath))
        return places.beside;
    return places.inSettings;
}

bool copyCouldBeKept(const std::string& dataFilePath, const std::string& settingsFolder)
{
    return dataFolderWritable(dataFilePath)
           || (!settingsFolder.empty() && platform::directoryWritable(settingsFolder));
}

std::vector<unsigned char> wholeFile(platform::DataFile& file)
{
    constexpr size_t Chunk = size_t(1) << 20;
    std::vector<unsigned char> bytes;
    for (;;) {
        const auto part = file.read(static_cast<int64_t>(bytes.size()), Chunk);
        bytes.insert(bytes.end(), part.begin(), part.end());
        if (part.size() < Chunk)
            break;
    }
    if (!file.readsHold())
        throw UserError(text::DataFileChangedWhileRead);
    return bytes;
}

std::string settingsPath(const SettingsWriter& settings)
{
    if (const auto* ini = dynamic_cast<const IniStore*>(&settings))
        return ini->fileName();
    return settings.folder() + SettingsFileName;
}

}  // namespace cvt
