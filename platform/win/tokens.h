#pragma once
// The process's token and its other half: Windows gives an administrator
// two tokens, a limited one for normal runs and a full one for elevated
// runs, each linked to the other.

#include "platform/win/handle.h"

#include <optional>
#include <string>

namespace cvt::platform::win {

// This process's elevation type; nullopt when it cannot be learnt.
std::optional<TOKEN_ELEVATION_TYPE> processElevationType();

// The other half of this process's token (the full one of a limited run,
// the limited one of an elevated run); an invalid handle when there is
// none or it cannot be had.
Handle linkedToken();

// Whether `token` is granted `access` (file rights; generic ones are
// mapped) to the file or folder at `path`, by its access rules; nullopt when
// the rules cannot be read or checked.
std::optional<bool> tokenMayAccess(HANDLE token, const std::wstring& path, DWORD access);

}  // namespace cvt::platform::win
