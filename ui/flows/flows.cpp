#include "ui/flows/flows.h"

#include "cli/commandline.h"
#include "cli/elevatedrun.h"
#include "common/datafilepath.h"
#include "common/errors.h"
#include "common/errortexts.h"
#include "common/windowtexts.h"
#include "objdata/datafilelocation.h"
#include "objdata/resemblance.h"
#include "objdata/startvalues.h"
#include "platform/otherwriters.h"

#include <stdexcept>

namespace cvt::flows {

namespace {

std::function<platform::ElevationFacts(const std::string&)> factsForTests;

platform::ElevationFacts elevationFacts(const std::string& dataFile)
{
    return factsForTests ? factsForTests(dataFile) : platform::elevationFacts(dataFile);
}

}  // namespace

void setElevationFactsForTests(std::function<platform::ElevationFacts(const std::string&)> facts)
{
    factsForTests = std::move(facts);
}

ElevatedRun Window::runAsAdministrator(const std::vector<std::string>&)
{
    // Reached only where the system offers elevation, whose front-end
    // answers this itself.
    throw std::logic_error("this system lends no administrator's rights");
}

FileRequest dataFileRequest()
{
    FileRequest request;
    request.title = text::OpenDataFileTitle;
    request.filterName = text::OpenDataFileFilterName;
    request.mask = text::OpenDataFileMask;
    request.defaultExt = text::OpenDataFileDefaultExt;
    request.gamePlaces = true;
    return request;
}

void Flows::guarded(const std::function<void()>& body)
{
    try {
        body();
    } catch (const std::exception& e) {
        window_.showError(e.what());
    } catch (...) {
        window_.showError(text::UnexpectedError);
    }
}

// Any file may be picked and is used; one that does not look like a data
// file was most likely picked by mistake, so the player hears of it before
// a Save changes it. A file that cannot be read is left to the command that
// uses it, which says so.
std::optional<std::string> Flows::pickDataFile()
{
    auto picked = window_.pickFile(dataFileRequest());
    if (!picked)
        return std::nullopt;
    try {
        if (const auto reason = readUnlikeDataFile(*picked))
            window_.showNote(text::unlikeDataFilePicked(*reason));
    } catch (const UserError&) {
    }
    return picked;
}

// A cancelled pick still leaves DataFilePath as the settings have it: the
// program ends once the window's handler returns.
bool Flows::findDataFile()
{
    bool goOn = true;
    guarded([&] {
        const DataFileChoice choice = locateDataFile(settings_, [&] { return pickDataFile(); });
        goOn = !choice.cancelled;
        DataFilePath = choice.path;
        if (!choice.path.empty())
            showDataFile();
    });
    return goOn;
}

// Reading cannot fail: a missing file or key reads as 0, which the fields
// raise to their minimum.
void Flows::showRememberedValues()
{
    guarded([&] {
        DataFileView view;
        for (size_t i = 0; i < CategoryCount; ++i)
            view.ranges[i] = settings_.readInteger(keys::Section, Categories[i].settingsKey, 0);
        view.option = settings_.readInteger(keys::Section, keys::Flash, 0);
        window_.showValues(view);
    });
}

void Flows::showDataFile()
{
    guarded([&] {
        const StartValues start = startValues(DataFilePath, settings_);
        window_.showValues(DataFileView{DataFilePath, start.ranges, start.option});
    });
}

void Flows::save(const RangeValues& ranges, int32_t option)
{
    guarded([&] {
        const std::string path = DataFilePath;
        change(
            [&](ChangeOptions options) {
                return saveRanges(path, ranges, option, settings_, options);
            },
            [&](ChangeOptions options) {
                return cli::saveArguments(path, ranges, option, options.withoutCopy);
            });
    });
}

void Flows::optionClicked(int32_t option)
{
    guarded([&] {
        const std::string path = DataFilePath;
        change(
            [&](ChangeOptions options) {
                return applyFlashOption(path, option, settings_, options);
            },
            [&](ChangeOptions options) {
                return cli::flashArguments(path, option, options.withoutCopy);
            });
    });
}

// A pick is remembered and shown with its values.
void Flows::open()
{
    guarded([&] {
        const auto picked = chooseDataFile(settings_, [&] { return pickDataFile(); });
        if (!picked)
            return;
        DataFilePath = *picked;
        showDataFile();
    });
}

// With no copy there is nothing to ask: the reason is the error. The fields
// then show the file's values, as nothing is remembered for it any more. A
// copy the game's update made stale is refused, and keeping the file as it
// is now is offered instead, whichever run did the refusing.
void Flows::restore()
{
    guarded([&] {
        const std::string path = DataFilePath;
        const CopyInfo copy = copyToRestore(path, settings_);
        if (!window_.ask(copy.origin == CopyOrigin::GameOwn
                             ? std::string(text::RestoreQuestion)
                             : text::restoreAsFoundQuestion(copy.foundOn)))
            return;
        Changed restored;
        try {
            restored = change(
                [&](ChangeOptions options) { return restoreDataFile(path, settings_, options); },
                [&](ChangeOptions) { return cli::restoreArguments(path); },
                [&] { showDataFile(); });
        } catch (const CopyDoesNotFit& e) {
            window_.showError(e.what());
            offerNewCopy(path);
            return;
        }
        // The run as administrator has shown its own refusal and cannot say
        // which it was, so the copy is looked at here, by reading alone.
        if (restored.where == Changed::Where::RefusedElsewhere && !copyStillFits(path, settings_))
            offerNewCopy(path);
    });
}

void Flows::offerNewCopy(const std::string& path)
{
    if (window_.ask(text::KeepNewCopyQuestion))
        keepNewCopy(path, settings_);
}

Flows::Changed Flows::change(const Command& command, const Arguments& elevatedArguments,
                             const std::function<void()>& afterwards)
{
    Changed changed;
    try {
        changed = runOrElevate(command, elevatedArguments, ChangeOptions{});
    } catch (const NoCopyKept& e) {
        // Nothing has changed yet: only a Yes lets the command go on
        // without a copy.
        if (!window_.ask(e.what() + std::string(text::NoCopyQuestionSuffix)))
            return changed;
        changed = runOrElevate(command, elevatedArguments, ChangeOptions{.withoutCopy = true});
    }
    if (changed && afterwards)
        afterwards();
    tellAfterChange(changed);
    return changed;
}

// Windows keeps a game under Program Files from a normal run and lends an
// administrator's rights only after asking, so a refusal for want of rights
// is shown first, then the same command is offered as administrator. Only
// where that can help: never for a file another program holds.
Flows::Changed Flows::runOrElevate(const Command& command, const Arguments& elevatedArguments,
                                   ChangeOptions options)
{
    const std::string path = DataFilePath;
    Changed changed;
    try {
        changed.result = command(options);
        changed.where = Changed::Where::Here;
        return changed;
    } catch (const FileError& e) {
        if (!platform::offerElevation(e.code(), elevationFacts(path)))
            throw;
        window_.showError(e.what());
    }
    if (!window_.ask(text::ElevationQuestion))
        return changed;
    const ElevatedRun run = window_.runAsAdministrator(elevatedArguments(options));
    switch (run.start) {
    case ElevatedRun::Start::Declined:
        throw UserError(text::ElevationCancelled);
    case ElevatedRun::Start::Failed:
        throw UserError(text::elevationFailed(run.systemError));
    case ElevatedRun::Start::Ran:
        break;
    }
    switch (run.exitCode) {
    case cli::Success:
        changed.where = Changed::Where::Elevated;
        return changed;
    case cli::CommandFailed:
    case cli::UsageError:
        // It has said why in a box of its own.
        changed.where = Changed::Where::RefusedElsewhere;
        return changed;
    default:
        throw UserError(text::elevatedRunStopped(run.exitCode));
    }
}

// The game updated its file since the copy was kept, so the change kept
// the file as it was before it as the new copy: Restore now puts back that.
// A game already running read its values when it started, and keeps them
// until it starts again.
void Flows::tellAfterChange(const Changed& changed)
{
    if (!changed)
        return;
    if (changed.result && changed.result->copyRenewed)
        window_.showNote(text::CopyRenewedNote);
    if (platform::anotherProcessWrites(DataFilePath))
        window_.showNote(text::SavedWhileInUse);
}

}  // namespace cvt::flows
