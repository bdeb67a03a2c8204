/*
 * Decides which file on disk counts as the backup of a data file, what a new backup would hold and
 * where it would go. knownFile comes first: its identity and list of places feed judgeCopies,
 * which sorts what stands there into fitting, stale and other by comparing bytes with the data
 * file. keepCopy then acts on that judgement, replacing a stale copy or falling back to a first
 * copy. RecordsLock is held around such work so that two runs do not overwrite each other's
 * records.
 */
#include "objdata/copypolicy.h"

#include "common/errors.h"
#include "common/errortexts.h"
#include "objdata/remembered.h"
#include "objdata/writtenfields.h"
#include "platform/backupfile.h"
#include "platform/fileio.h"
#include "platform/readonlyfile.h"

#include <utility>

namespace cvt {

namespace {
// More than any data file the game has: the read stops there.
constexpr size_t MaxDataFileRead = size_t(1) << 30;
}  // namespace

KnownFile knownFile(const std::string& path, const SettingsWriter& settings)
{
    if (path.empty())
        throw UserError(text::NoDataFile);
    KnownFile known;
    // The identity must be worked out first, as both the record number and the copy places are
    // derived from it.
    known.identity = knownIdentity(path, settings);
    known.recordNumber = identityNumber(known.identity);
    known.copyPlaces = backupPlaces(known.identity, path, settings.folder());
    return known;
}

bool copyFits(std::span<const unsigned char> now, std::span<const unsigned char> copy)
{
    // Equal sizes are a precondition of the loop below, which indexes both spans by the copy's
    // length.
    if (now.size() != copy.size())
        return false;
    // The fields are located from the copy's bytes, not the current file's. If they cover bytes 40
    // to 43, a difference at 41 is accepted, while one at 44 makes the copy unfit.
    const std::vector<bool> written = writtenBytes(copy);
    for (size_t at = 0; at < copy.size(); ++at)
        if (!written[at] && now[at] != copy[at])
            return false;
    return true;
}

// Places are tried in a fixed order: beside the data file, in the settings folder, then the
// earlier ones. Each result slot keeps its first candidate, except that a fitting copy the record
// names replaces a fitting one it does not.
CopyJudgement judgeCopies(const KnownFile& file, const SettingsWriter& settings,
                          std::span<const unsigned char> now)
{
    CopyJudgement j;
    const BackupPlaces& p = file.copyPlaces;
    std::vector<std::string> places{p.beside};
    if (!p.inSettings.empty())
        places.push_back(p.inSettings);
    places.insert(places.end(), p.earlier.begin(), p.earlier.end());
    bool firstRegular = true;
    bool fittingRecorded = false;
    for (const std::string& place : places) {
        const auto kind = platform::entryKind(place);
        if (kind == platform::EntryKind::Missing)
            continue;
        std::string bytes;
        if (kind != platform::EntryKind::File || !platform::readWholeFile(place, bytes)) {
            if (!j.other)
                j.other = place;
            continue;
        }
        const std::span<const unsigned char> view(
            reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
        const std::string number = contentNumber(view);
        const RecordMatch match = copyRecordMatch(settings, file.identity, number);
        // Cleared by the first file that could be read, even one that fits. Missing entries,
        // folders and unreadable files do not use it up.
        const bool first = std::exchange(firstRegular, false);
        if (copyFits(now, view)) {
            // The record's own copy before any other that fits.
            if (!j.fitting || (match == RecordMatch::TheseBytes && !fittingRecorded)) {
                // The view points into bytes, so the number and the record match are taken before
                // the move.
                j.fitting = recordedCopy(settings, file.identity, place, number, now);
                j.fittingBytes = std::move(bytes);
                fittingRecorded = match == RecordMatch::TheseBytes;
            }
            continue;
        }
        // A record that names no bytes (an earlier version's) speaks for the
        // first regular file, and only one of the data file's size.
        const bool ours = match == RecordMatch::TheseBytes
                          || (match == RecordMatch::NoBytesNamed && first
                              && bytes.size() == now.size());
        // A second stale candidate falls through to the other branch, so it is reported there at
        // most and never replaces the first.
        if (ours && !j.stale) {
            j.stale = recordedCopy(settings, file.identity, place, number, now);
            j.staleBytes = std::move(bytes);
        } else if (!j.other) {
            j.other = place;
        }
    }
    return j;
}

std::optional<CopyInfo> copyOf(const KnownFile& file, const SettingsWriter& settings,
                               const std::string& dataFilePath)
{
    std::vector<unsigned char> now;
    try {
        now = platform::readFileStart(dataFilePath, MaxDataFileRead);
    } catch (const std::exception&) {
        // Nothing to judge by: the first regular file at a copy's place, for
        // the command to fail on the data file itself.
        for (const std::string& place : {file.copyPlaces.beside, file.copyPlaces.inSettings})
            if (!place.empty() && platform::entryKind(place) == platform::EntryKind::File)
                return recordedCopy(settings, file.identity, place, {}, {});
        return std::nullopt;
    }
    CopyJudgement j = judgeCopies(file, settings, now);
    if (j.fitting)
        return j.fitting;
    return j.stale;
}

CopyInfo originOfCopyTakenNow(const KnownFile& file, const SettingsWriter& settings,
                              std::span<const unsigned char> now)
{
    CopyInfo copy;
    // The date is set only for a copy of an already changed file; the game's own values carry
    // none.
    if (changedByUs(settings, file.identity, now)) {
        copy.origin = CopyOrigin::AsFound;
        copy.foundOn = todaysDate();
    } else {
        copy.origin = CopyOrigin::GameOwn;
    }
    copy.contentNumber = contentNumber(now);
    return copy;
}

RecordsLock::RecordsLock(const SettingsWriter& settings)
{
    // With no usable folder lock_ stays null and the command goes on unlocked.
    if (settings.folder().empty() || !platform::makeDirectories(settings.folder()))
        return;
    lock_ = std::make_unique<platform::FolderLock>(settings.folder(), std::chrono::seconds(10));
    if (lock_->outcome() == platform::FolderLock::Outcome::Busy)
        throw UserError(text::settingsBusy(settingsPath(settings)));
}

RecordsLock::~RecordsLock() = default;

KeepOutcome keepCopy(const KnownFile& file, const std::string& dataFilePath,
                     const SettingsWriter& settings, const CopyJudgement& copies,
                     std::span<const unsigned char> now)
{
    // The old copy goes only as the new one takes its name, whole and on
    // the disk; a folder that refuses leaves it, and the new copy goes to
    // the settings folder.
    if (copies.stale
        && platform::replaceFileContents(copies.stale->path, std::string(now.begin(), now.end())))
        return {copies.stale->path, nullptr};
    return keepBackup(file.copyPlaces, dataFilePath, settings.folder(), now);
}

bool dataFolderWritable(const std::string& dataFilePath)
{
    // A bare file name such as "objdat.dat" has an empty directory part, which means the current
    // directory.
    const std::string folder = platform::directoryPart(dataFilePath);
    return platform::directoryWritable(folder.empty() ? std::string(".") : folder);
}

std::string wouldKeepAt(const BackupPlaces& places, const std::string& dataFilePath)
{
    // Without a settings place the answer is the path beside the file even when that folder
    // refuses writes, so this names a place and does not promise success; copyCouldBeKept tests
    // that.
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
        // The bytes gathered so far give the next offset. A file of 2.5 MiB is read at 0, 1 and 2
        // MiB, and the short third part ends the loop; one of exactly 2 MiB needs a third, empty
        // read to end.
        const auto part = file.read(static_cast<int64_t>(bytes.size()), Chunk);
        bytes.insert(bytes.end(), part.begin(), part.end());
        if (part.size() < Chunk)
            break;
    }
    // Asked only after the last read, so that the answer covers every part gathered above.
    if (!file.readsHold())
        throw UserError(text::DataFileChangedWhileRead);
    return bytes;
}

std::vector<unsigned char> readWholeDataFile(const std::string& path)
{
    const auto first = platform::readFileStart(path, MaxDataFileRead);
    if (platform::readFileStart(path, MaxDataFileRead) != first)
        throw UserError(text::DataFileChangedWhileRead);
    return first;
}

std::string settingsPath(const SettingsWriter& settings)
{
    // Only an IniStore knows its own file name. For any other writer the name is appended to the
    // folder as it stands, with no separator added.
    if (const auto* ini = dynamic_cast<const IniStore*>(&settings))
        return ini->fileName();
    return settings.folder() + SettingsFileName;
}

}  // namespace cvt
