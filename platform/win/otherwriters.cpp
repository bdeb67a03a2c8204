#include "platform/otherwriters.h"

namespace cvt::platform {

// A game holding the file open refuses the Save's own open (a sharing
// violation), which says so in its text: nothing to add after a success.
bool anotherProcessWrites(const std::string&)
{
    return false;
}

}  // namespace cvt::platform
