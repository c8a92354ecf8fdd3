// Named points where a run can be stopped dead, for the tests that kill the
// program in the middle of a write and then check what the disk holds.
//
// A point does nothing unless the environment variable TALVERO_STOP_AT
// names it; then the process is killed there at once (SIGKILL: no clean-up
// runs, as when the power fails or the operator kills the program). An
// optional "NAME#N" stops at the N-th time the point is passed.
#pragma once

namespace plat {

void faultPoint(const char* name);

}  // namespace plat
