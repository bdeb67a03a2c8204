#include "platform/elevation.h"

namespace cvt::platform {

// Root is another account here, reached by sudo or a polkit agent the
// player has chosen; the program does not ask for it.
ElevationFacts elevationFacts(const std::string&)
{
    return {};
}

}  // namespace cvt::platform
