#pragma once
// Whether another program may be writing the data file: the game, most
// likely, running while the player saves.

#include <string>

namespace cvt::platform {

// True when another process of this user has `path` open for writing. Not a
// failure: the Save went through, but a game already running read its
// values at start and will not see the new ones until it starts again.
//
// On Linux the game under Wine takes no lock a Save would meet, so the
// system's list of open files (/proc) is searched; processes that cannot be
// read are left out. On Windows a program holding the file open makes the
// Save itself fail with its own text, so this is always false there.
bool anotherProcessWrites(const std::string& path);

}  // namespace cvt::platform
