// The held-out month's round trip through the menu commands
// (RoundTripBench.cpp): its summary, after the run.
#pragma once

namespace bench {

/// Prints each step's wall and CPU time, when the round trip ran; removes
/// its station.
void printRoundTripSummary();

}  // namespace bench
