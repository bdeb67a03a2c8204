#pragma once
// The system's error numbers turned into the data file's failures, each
// keeping the number it came from.

#include "platform/win/handle.h"

namespace cvt::platform::win {

// Throws the data file failure for a system error seen while opening, and
// during a read, write or flush.
[[noreturn]] void throwOpenError(DWORD err);
[[noreturn]] void throwTransferError(DWORD err);

}  // namespace cvt::platform::win
