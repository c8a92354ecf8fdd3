// The month's data files as they stand in its folders now, each with what
// its saved mark says. Reads every marked file once (the mark is checked
// against the content).
#pragma once

#include <vector>

#include "commands/overview/MonthOverview.h"
#include "platform/WinTypes.h"

namespace overview {

/// The files of both groups that the month's masks match, results first.
std::vector<StationFile> stationFiles(plat::TDateTime month);

}  // namespace overview
