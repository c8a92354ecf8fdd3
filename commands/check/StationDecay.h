// The station's own marked files that decayed: time and size as marked,
// content not (nobody who keeps time stamps wrote them).
#pragma once

#include <string>
#include <vector>

#include "platform/WinTypes.h"

/// The month's files (both groups) whose saved mark reports decay, as
/// "RESULT\0403\0403011A.RE1".
std::vector<std::string> decayedStationFiles(plat::TDateTime month);
