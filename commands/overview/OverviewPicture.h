// A month at a glance as a picture: a row per day, a band per sounding,
// the results' kinds beside the raw data's, each file a cell coloured by
// its state and showing how many good copies hold it; a legend, a summary
// of what can be deleted, what has one copy only and what is damaged, and
// the files that fit no day aside. Shared by the windows and the reports
// of talvero-batch.
#pragma once

#include <string>

#include "commands/overview/MonthOverview.h"
#include "platform/GridReport.h"

namespace overview {

/// The legend's index of a state (the legend lists every state in the
/// order of FileState).
int stateIndex(FileState state);

/// The lines that describe one file (name, place, state, size and time,
/// each copy with its medium and last check, its deletion and restore).
std::string fileDetails(const OverviewFile& file, const MonthOverview& month);

plat::GridReport overviewPicture(const MonthOverview& month);

}  // namespace overview
