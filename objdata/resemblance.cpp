#include "objdata/resemblance.h"

#include "common/errors.h"
#include "common/texts.h"
#include "objdata/categories.h"
#include "objdata/objdat.h"
#include "platform/readonlyfile.h"

namespace cvt {

std::optional<std::string> unlikeDataFile(std::span<const unsigned char> fileStart,
                                          uint64_t fileSize)
{
    if (fileStart.size() < static_cast<size_t>(layout::CountOffset + 2))
        return text::unlikeDataFileSize(0);
    const uint32_t count = uint32_t(fileStart[layout::CountOffset])
                           | uint32_t(fileStart[layout::CountOffset + 1]) << 8;
    // Records follow the header back to back and nothing follows them.
    if (fileSize != static_cast<uint64_t>(layout::recordBase(count)))
        return text::unlikeDataFileSize(count);
    // The game's codes are small numbers: the eight categories' and the
    // others' between and around them. Random bytes and other files give
    // codes far outside them in nearly every record.
    uint32_t strange = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const int32_t code = fieldAt(fileStart.data() + layout::recordBase(i) + layout::CodeOffset);
        if (code < 0 || code >= detail::MaxTableCode)
            ++strange;
    }
    if (strange > count / 2)
        return text::unlikeDataFileCodes(strange, count);
    return std::nullopt;
}

std::optional<std::string> readUnlikeDataFile(const std::string& path)
{
    // One byte past the largest file the count can describe tells a
    // larger file from it.
    const auto limit = static_cast<size_t>(layout::recordBase(layout::MaxRecords)) + 1;
    const std::vector<unsigned char> bytes = platform::readFileStart(path, limit);
    return unlikeDataFile(bytes, bytes.size());
}

}  // namespace cvt
