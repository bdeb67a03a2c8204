/*
 * Selects a shared flash preset by option value.
 */
#include "objdata/categories.h"

namespace cvt {

// Must return the constants themselves: presetIndex matches by address.
const FlashPreset& flashPresetFor(int32_t optionValue)
{
    switch (optionValue) {
    case 0: return FlashNormal;
    case 1: return FlashReduced;
    default: return FlashOther;
    }
}

}  // namespace cvt
