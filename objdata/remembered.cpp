#include "objdata/remembered.h"

#include "objdata/categories.h"
#include "objdata/datafilelocation.h"

namespace cvt {

namespace {

constexpr const char* GameRecord = "game";
constexpr const char* FoundRecord = "found ";

bool anyValueRemembered(const SettingsWriter& settings)
{
    for (const std::string& key : valueKeys())
        if (!settings.readString(keys::Section, key, "").empty())
            return true;
    return false;
}

}  // namespace

std::string changedKey(const std::string& number)
{
    return "changed." + number;
}

std::string copyKey(const std::string& number)
{
    return "copy." + number;
}

std::vector<std::string> valueKeys()
{
    std::vector<std::string> names;
    for (const Category& c : Categories)
        names.emplace_back(c.settingsKey);
    names.emplace_back(keys::Flash);
    return names;
}

bool valuesBelongTo(const SettingsWriter& settings, const platform::FileIdentity& identity)
{
    const std::string owner = settings.readString(keys::Section, keys::ValuesOf, "");
    if (!owner.empty())
        return owner == identityNumber(identity);
    if (!anyValueRemembered(settings))
        return true;
    const std::string startDir = settings.readString(keys::Section, keys::StartDir, "");
    if (startDir.empty())
        return false;
    return platform::fileIdentity(startDir).key == identity.key
           || platform::fileIdentity(dataFileToEdit(startDir)).key == identity.key;
}

bool remembersValuesFor(const SettingsWriter& settings, const platform::FileIdentity& identity)
{
    return anyValueRemembered(settings) && valuesBelongTo(settings, identity);
}

bool changedOrValuesRemembered(const SettingsWriter& settings, const platform::FileIdentity& identity)
{
    return !settings.readString(keys::Section, changedKey(identityNumber(identity)), "").empty()
           || remembersValuesFor(settings, identity);
}

CopyInfo recordedCopy(const SettingsWriter& settings, const platform::FileIdentity& identity,
                      const std::string& path)
{
    CopyInfo copy;
    copy.path = path;
    const std::string record =
        settings.readString(keys::Section, copyKey(identityNumber(identity)), "");
    if (record == GameRecord || (record.empty() && !changedOrValuesRemembered(settings, identity))) {
        copy.origin = CopyOrigin::GameOwn;
    } else {
        copy.origin = CopyOrigin::AsFound;
        copy.foundOn = record.rfind(FoundRecord, 0) == 0 ? record.substr(6) : changedOnDate(path);
    }
    return copy;
}

std::string copyRecord(const CopyInfo& copy)
{
    return copy.origin == CopyOrigin::GameOwn ? std::string(GameRecord)
                                              : FoundRecord + copy.foundOn;
}

}  // namespace cvt
