#pragma once
// Whether a command refused for want of rights could be done by running
// the program as administrator. Windows runs an administrator's programs
// with a limited token and lends the full one only after asking; a game
// under Program Files can then be changed by the full token alone.
// Elsewhere nothing of the kind is offered.

#include <string>

namespace cvt::platform {

struct ElevationFacts {
    // This run holds the limited half of an administrator's token: asking
    // for elevation means the same user's consent, not another account.
    bool limitedAdministrator = false;
    // That user's full token may write the file (its access rules allow it
    // and it is not marked read-only).
    bool administratorMayWrite = false;
};

// The facts for `file` on this system and run. Off Windows, and whenever
// they cannot be learnt, nothing is claimed.
ElevationFacts elevationFacts(const std::string& file);

// True when a command that failed with `fileCode` (see common/errors.h) on
// that file would get through if run as administrator: only a refusal of
// access, only for an administrator not yet elevated, and only where the
// full token may write.
bool offerElevation(int fileCode, const ElevationFacts& facts);

}  // namespace cvt::platform
