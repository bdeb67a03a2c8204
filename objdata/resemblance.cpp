#include "objdata/resemblance.h"

#include "common/errors.h"
#include "common/errortexts.h"
#include "objdata/categories.h"
#include "objdata/objdat.h"
#include "platform/readonlyfile.h"

namespace cvt {

void ResemblanceCheck::feed(std::span<const unsigned char> bytes, uint64_t at)
{
    if (at == 0 && bytes.size() >= static_cast<size_t>(layout::CountOffset + 2))
        count_ = uint32_t(bytes[layout::CountOffset]) | uint32_t(bytes[layout::CountOffset + 1]) << 8;
    if (!count_)
        return;
    // The game's codes are small numbers: the eight categories' and the
    // others' between and around them. Random bytes and other files give
    // codes far outside them in nearly every record.
    for (; next_ < *count_; ++next_) {
        const uint64_t code = static_cast<uint64_t>(layout::recordBase(next_) + layout::CodeOffset);
        if (code + 4 > at + bytes.size())
            break;
        const int32_t value = fieldAt(bytes.data() + (code - at));
        if (value < 0 || value >= detail::MaxTableCode)
            ++strange_;
    }
}

std::optional<std::string> ResemblanceCheck::result(uint64_t fileSize) const
{
    if (!count_)
        return text::unlikeDataFileSize(0);
    // Records follow the header back to back and nothing follows them.
    if (fileSize != static_cast<uint64_t>(layout::recordBase(*count_)))
        return text::unlikeDataFileSize(*count_);
    if (strange_ > *count_ / 2)
        return text::unlikeDataFileCodes(strange_, *count_);
    return std::nullopt;
}

std::optional<std::string> unlikeDataFile(std::span<const unsigned char> fileStart,
                                          uint64_t fileSize)
{
    ResemblanceCheck check;
    check.feed(fileStart, 0);
    return check.result(fileSize);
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
