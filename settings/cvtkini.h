#pragma once
// The settings store: "cvtk.INI" beside the program, or in the user's
// settings folder when the program's folder cannot be written (an installed
// copy). Every call opens, uses and closes the file; nothing is cached.

#include "platform/userdirs.h"

#include <cstdint>
#include <span>
#include <string>

namespace cvt {

namespace keys {
inline constexpr const char* Section = "settings";
inline constexpr const char* StartDir = "startdir";
inline constexpr const char* Flash = "flash";
}  // namespace keys

inline constexpr const char* SettingsFileName = "cvtk.INI";

struct IntegerKey {
    const char* key;
    int32_t value;
};

struct StringKey {
    std::string key;
    std::string value;
};

// The folder of the settings file: the program's own folder (a portable
// copy: the build folder, a folder of the player's own, the game's folder)
// when this run may write there, a normal run of the same user could too,
// it is no system or install location, and it is not another user's folder
// that root runs in; else `userFolder`. So an elevated and a normal run, or
// root and a user running an installed or portable copy, each use the one
// file of their user, and a cvtk.INI in a system or install location is
// never written.
std::string settingsFolderFor(const platform::ProgramFolder& program,
                              const std::vector<std::string>& systemFolders,
                              const std::string& userFolder);

// The settings file for this run, by settingsFolderFor() with
// platform::userSettingsDirectory(). Decided on the first call and kept, so
// reads and writes never end up in two files.
const std::string& settingsFilePath();

// Where the commands store the values they remember. The settings file is
// the one real place; the Save benchmark times the data file's work alone
// through a writer that keeps nothing.
class SettingsWriter {
public:
    virtual ~SettingsWriter() = default;
    virtual void writeInteger(const std::string& section, const std::string& key,
                              int32_t value) const = 0;
    // Several keys of one section in one write: all of them or none.
    virtual void writeIntegers(const std::string& section,
                               std::span<const IntegerKey> values) const = 0;
    // The folder the settings live in, with a trailing separator; it also
    // keeps the data file's backup when the game's folder cannot. Empty for
    // a writer that keeps nothing.
    virtual std::string folder() const { return {}; }
    // What the commands read back of what they keep; a writer that keeps
    // nothing knows nothing.
    virtual std::string readString(const std::string& section, const std::string& key,
                                   const std::string& def) const
    {
        (void)section, (void)key;
        return def;
    }
    // Removes `removals`, then writes `values`, in one write that reaches
    // the disk before it returns: all of it or none. Writes nothing when
    // nothing would change. Throws UserError "Unable to write to <path>".
    virtual void update(const std::string& section, std::span<const StringKey> values,
                        std::span<const std::string> removals) const
    {
        (void)section, (void)values, (void)removals;
    }
};

class IniStore : public SettingsWriter {
public:
    // The program's own store, in settingsFilePath(); its folder is created
    // when a write needs it.
    IniStore();
    // A store kept in the given file (used by tests and tools). With
    // `createFolder`, a missing folder is created before a write.
    explicit IniStore(std::string filePath, bool createFolder = false);

    // Full path of the settings file.
    const std::string& fileName() const { return path_; }

    std::string readString(const std::string& section, const std::string& key,
                           const std::string& def) const override;
    int32_t readInteger(const std::string& section, const std::string& key, int32_t def) const;
    // Both throw UserError "Unable to write to <path>" when the write is refused.
    void writeString(const std::string& section, const std::string& key,
                     const std::string& value) const;
    void writeInteger(const std::string& section, const std::string& key,
                      int32_t value) const override;
    void writeIntegers(const std::string& section,
                       std::span<const IntegerKey> values) const override;
    // Removes the keys, so reads give their defaults again. Throws UserError
    // "Unable to write to <path>" when the write is refused.
    void removeKeys(const std::string& section, std::span<const char* const> keys) const;
    void update(const std::string& section, std::span<const StringKey> values,
                std::span<const std::string> removals) const override;
    std::string folder() const override;

private:
    void prepareFolder() const;

    std::string path_;
    bool createFolder_ = false;
};

}  // namespace cvt
