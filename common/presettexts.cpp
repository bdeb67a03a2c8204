#include "common/presettexts.h"

#include "objdata/categories.h"

namespace cvt::text {

std::string presetFileRefused(const std::string& path, int line, const std::string& why)
{
    if (line <= 0)
        return path + ": " + why;
    return path + ", line " + std::to_string(line) + ": " + why;
}

std::string presetNewerVersion(const std::string& version)
{
    return "the file is of version " + version + ", written by a newer version of this program";
}

std::string presetUnknownKey(const std::string& key)
{
    return "\"" + key + "\" is not a preset key";
}

std::string presetDuplicateKey(const std::string& key, int firstLine)
{
    return key + " is given twice (first on line " + std::to_string(firstLine) + ")";
}

std::string presetBadRange(const std::string& key, const std::string& value)
{
    return key + "=" + value + " is not a range from " + std::to_string(RangeMinimum) + " to " +
           std::to_string(RangeMaximum) + " feet";
}

std::string presetBadFlash(const std::string& value)
{
    return "flash=" + value + " is neither 0 (normal impact flashes) nor 1 (reduced)";
}

std::string presetMissingKey(const std::string& name, const std::string& key)
{
    return "the preset \"" + name + "\" has no " + key + " line";
}

std::string presetBadName(const std::string& name)
{
    return "\"" + name + "\" cannot be a preset's name: give 1 to 64 characters, none of them a control character";
}

std::string presetDuplicateName(const std::string& name)
{
    return "a second preset named \"" + name + "\"";
}

std::string noSuchPreset(const std::string& name)
{
    return "There is no preset named \"" + name + "\"";
}

std::string presetIsBuiltIn(const std::string& name)
{
    return "\"" + name + "\" is a built-in preset, which cannot be changed, deleted, exported or taken as a name";
}

std::string presetExists(const std::string& name)
{
    return "A preset named \"" + name + "\" already exists: delete it first or choose another name";
}

std::string presetUnreadable(const std::string& path)
{
    return "Unable to read " + path;
}

std::string notAPresetAction(const std::string& what, const std::optional<std::string>& suggestion)
{
    return "\"" + what + "\" is not a preset action (list, show, save, delete, export, import)" +
           (suggestion ? ": did you mean \"" + *suggestion + "\"?" : std::string());
}

std::string presetActionNeeds(const std::string& action)
{
    if (action == "export")
        return "preset export needs a preset's NAME and the FILE to write";
    if (action == "import")
        return "preset import needs the FILE to read";
    return "preset " + action + " needs a preset's NAME";
}

std::string presetSaved(const std::string& name, const std::string& file)
{
    return "Saved the preset \"" + name + "\" in " + file;
}

std::string presetDeleted(const std::string& name)
{
    return "Deleted the preset \"" + name + "\"";
}

std::string presetExported(const std::string& name, const std::string& file)
{
    return "Exported the preset \"" + name + "\" to " + file;
}

std::string presetImported(const std::string& name)
{
    return "Imported the preset \"" + name + "\"";
}

}  // namespace cvt::text
