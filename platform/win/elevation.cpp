#include "platform/elevation.h"

#include "common/utf16.h"
#include "platform/win/tokens.h"
#include "platform/win/paths.h"

namespace cvt::platform {

ElevationFacts elevationFacts(const std::string& file)
{
    ElevationFacts facts;
    // Default: no split token (a standard user, whose elevation would ask
    // for another account, or UAC turned off); Full: elevated already.
    if (win::processElevationType() != TokenElevationTypeLimited)
        return facts;
    facts.limitedAdministrator = true;
    const win::Handle full = win::linkedToken();
    if (!full.valid())
        return facts;
    const std::wstring path = win::longPath(cvt::widen(file));
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    // A file marked read-only refuses the full token as well.
    if (attributes == INVALID_FILE_ATTRIBUTES
        || (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)))
        return facts;
    facts.administratorMayWrite =
        win::tokenMayAccess(full.get(), path, GENERIC_READ | GENERIC_WRITE).value_or(false);
    return facts;
}

}  // namespace cvt::platform
