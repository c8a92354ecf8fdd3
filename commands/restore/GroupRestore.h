// Restoring one group of a month from its source into a folder: a saved
// folder file by file, an archive or a set entry by entry (the set disk by
// disk), each file written aside, verified against what the register
// recorded of the copy (or, for a source it did not know, against the
// entry's CRC-32 or the file read from the source), given its time and
// only then put in place.
#pragma once

#include <string>
#include <vector>

#include "commands/restore/RestoreSource.h"
#include "platform/WinTypes.h"
#include "register/RegisterFacts.h"
#include "zip/ZipExtract.h"

class TBackFrm;

struct RestoredPlace {
  reg::RestoredFile fact;
  std::string path;  // the Windows path it went to (or would have)
};

struct GroupRestore {
  std::vector<RestoredPlace> files;
  bool cancelled = false;
  std::string unreadable;  // why the source could not be read at all ("" when it could)
};

/// Restores `group` of `month` from `source` into `root`'s month folder
/// (root + MonthFolder: the workstation root restores the station's own
/// folders), asking about differing files through `onExisting`, reporting
/// each file and the bytes done to `progress` (false from it ends the
/// restore as a cancel: what was written so far is still checked and put
/// in place).
GroupRestore restoreGroup(plat::TDateTime month, reg::Group group, const RestoreSource& source,
                          const std::string& root, const TExistingPolicy& onExisting,
                          const TExtractProgress& progress = {});
