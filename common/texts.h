#pragma once
// Every text the program shows, written once, by audience: the windows',
// the command line's, and the failures and questions both show.

#include "common/clitexts.h"
#include "common/errortexts.h"
#include "common/windowtexts.h"
