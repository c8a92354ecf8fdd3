// The platform part of a scenario station on POSIX: the POSIX ports of this
// process over the station's temporary folder (drives C: and A: in it), the
// scripted Ui and the fixed clock.
#pragma once

#include "support/ScriptedPorts.h"

namespace scenarios {

using StationPorts = testing_support::ScriptedPorts;

}  // namespace scenarios
