#pragma once
// The program's end is an explicit request: it ends the event loop once the
// handler that asked for it has returned, with exit code 0. Hiding the last
// visible window does not end the program.

namespace cvt::ui {

void requestTermination();
// True once a termination was requested (tests look at this, since no
// event loop of theirs is there to end).
bool terminationRequested();
void resetTerminationRequest();

}  // namespace cvt::ui
