// A copy found damaged or missing no longer vouches for its files (the
// register leaves it out from then on): a station file whose copy there
// was found wanting, and for which no other verified copy vouches, loses
// its saved mark (ARCHIVE set again, as a save does for a file whose copy
// failed), so that the next deletion warns of it as of a new file. Files
// the copy was found to hold intact keep their marks: the disk holds them.
// A copy of the month's archive (on a disk, or a set) vouched for the
// intermediate archive it was carried on from: that archive's mark goes
// too when no other such copy holds its entries.
#pragma once

#include <string>
#include <vector>

#include "commands/check/CopyCheck.h"
#include "platform/WinTypes.h"

class TBackFrm;

/// After the checks were written to the register (so that it no longer
/// counts the failed copies): the station files of `month` whose marks were
/// withdrawn, as "RESULT\0403\0403011A.RE1" (an archive outside the
/// workstation by its full path). A register that cannot answer
/// counts as knowing no other copy: the mark goes.
std::vector<std::string> withdrawMarks(TBackFrm& w, plat::TDateTime month, const std::vector<CopyCheck>& checks);
