#include "objdata/categories.h"

namespace cvt {

std::optional<size_t> categoryIndex(int32_t code)
{
    for (size_t i = 0; i < Categories.size(); ++i)
        if (Categories[i].code == code)
            return i;
    return std::nullopt;
}

const FlashPreset& flashPresetFor(int32_t optionValue)
{
    switch (optionValue) {
    case 0: return FlashNormal;
    case 1: return FlashReduced;
    default: return FlashOther;
    }
}

}  // namespace cvt
