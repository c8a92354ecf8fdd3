// What the register of copies costs (RegisterBench.cpp): its summary, after
// the runs.
#pragma once

namespace bench {

/// Prints what the register added to a save and to "Создать", and a
/// check's time against cmp and unzip -t, when those ran; removes their
/// station.
void printRegisterSummary();

}  // namespace bench
