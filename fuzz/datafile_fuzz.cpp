// Fuzz target: any bytes as the object data file, any range values and any
// option value, through Save or the option command.
//
// Input: [8 ranges, 4 bytes each, little-endian][option value, 4 bytes]
// [command: even Save, odd the option command][the data file]. A short
// input is padded with zeros.
//
// What must hold:
// - the command succeeds or raises one of the file layer's texts, fails
//   exactly where a walk that reads and writes one field at a time fails,
//   and leaves the same bytes as that walk;
// - the file's size never changes;
// - every byte that changed lies in +40 to +59 of a record within the
//   count whose category code is in the table, and past +43 only in an
//   impact-flash record;
// - after a Save that succeeded, the settings file holds the eight ranges.

#include "fuzz/fuzzsupport.h"
#include "support/testfiles.h"

#include "common/errors.h"
#include "common/errortexts.h"
#include "objdata/categories.h"
#include "objdata/commands.h"
#include "objdata/objdat.h"
#include "settings/cvtkini.h"

#include <algorithm>
#include <filesystem>
#include <cstdint>
#include <cstdio>
#include <string>

namespace {

using cvt::fuzz::check;
namespace layout = cvt::layout;

constexpr size_t PrefixSize = 4 * cvt::CategoryCount + 4 + 1;

int32_t le32(const unsigned char* b)
{
    return static_cast<int32_t>(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16
                                | uint32_t(b[3]) << 24);
}

int32_t fieldOf(const std::string& bytes, size_t offset)
{
    return le32(reinterpret_cast<const unsigned char*>(bytes.data()) + offset);
}

bool fileLayerText(const std::string& text)
{
    using namespace cvt::filecode;
    for (int code : {NotFound, InvalidName, TooManyOpen, AccessDenied, ReadBeyondEnd, DiskFull})
        if (text == cvt::text::fileErrorText(code))
            return true;
    return text.rfind("I/O error ", 0) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    unsigned char prefix[PrefixSize] = {};
    const size_t used = std::min(size, PrefixSize);
    std::copy(data, data + used, prefix);
    cvt::RangeValues ranges;
    for (size_t i = 0; i < ranges.size(); ++i)
        ranges[i] = le32(prefix + 4 * i);
    const int32_t option = le32(prefix + 4 * cvt::CategoryCount);
    const bool save = prefix[PrefixSize - 1] % 2 == 0;
    const std::string before(reinterpret_cast<const char*>(data) + used, size - used);

    const std::string& dir = cvt::fuzz::workDirectory();
    const std::string path = dir + "/objdat.dat";
    const std::string iniPath = dir + "/cvtk.INI";
    cvt::test::writeBytes(path, before);
    std::remove(iniPath.c_str());
    // Each input is a data file of its own: the last one's copy is no copy
    // of it, and would stand in the way of this one's.
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        if (entry.path().extension() == ".original")
            std::filesystem::remove(entry.path());
    const cvt::IniStore ini(iniPath);

    std::string failure;
    try {
        if (save)
            cvt::saveRanges(path, ranges, option, ini);
        else
            cvt::applyFlashOption(path, option, ini);
    } catch (const cvt::FileError& e) {
        failure = e.what();
        check(fileLayerText(failure), "a failure with a text outside the file layer's");
    }

    const cvt::test::Walked walked =
        save ? cvt::test::walkSave(before, ranges, option) : cvt::test::walkFlashOption(before, option);
    check(failure.empty() != walked.failed, failure.empty() ? "a file cut short went unnoticed"
                                                            : "a whole file failed");
    check(walked.failed == (failure == "Read beyond end of file"), "a file cut short failed with another text");
    const uint32_t count = before.size() >= 22 ? cvt::test::countAt(before) : 0;

    const std::string after = cvt::test::readBytes(path);
    check(after.size() == before.size(), "the data file changed size");
    check(after == walked.bytes, "the file differs from what a field-by-field walk leaves");
    for (size_t off = 0; off < after.size(); ++off) {
        if (after[off] == before[off])
            continue;
        check(off >= size_t(layout::HeaderSize), "a header byte changed");
        const auto index = static_cast<uint32_t>((off - layout::HeaderSize) / layout::RecordSize);
        const size_t base = static_cast<size_t>(layout::recordBase(index));
        const size_t at = off - base;
        check(index < count, "a byte past the records changed");
        check(at >= 40 && at < 60, "a byte outside the detail ranges changed");
        const int32_t code = fieldOf(before, base);
        check(cvt::categoryIndex(code).has_value(), "a record outside the category table changed");
        const bool flash = code == cvt::FlashCategoryCode && fieldOf(before, base + 4) == cvt::FlashSubCode;
        check(at < 44 || flash, "ranges 2 to 5 changed outside an impact-flash record");
    }

    if (save && failure.empty())
        for (size_t i = 0; i < ranges.size(); ++i)
            check(ini.readInteger("settings", cvt::Categories[i].settingsKey, ranges[i] ^ 1) == ranges[i],
                  "a range key does not hold the saved range");
    return 0;
}
