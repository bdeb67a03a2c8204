/*
 * Combines a failure code with facts the caller gathered; it asks the system nothing itself.
 */
#include "platform/elevation.h"

#include "common/errors.h"

namespace cvt::platform {

bool offerElevation(int fileCode, const ElevationFacts& facts)
{
    return fileCode == filecode::AccessDenied && facts.limitedAdministrator
           && facts.administratorMayWrite;
}

}  // namespace cvt::platform
