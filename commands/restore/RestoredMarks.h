// A file restored into the month's folders is marked saved, as a save
// marks it: the medium it came from holds a verified copy. The mark's
// content digest must be the one the register recorded of the file where
// it recorded one; a file whose digest differs stays unmarked.
#pragma once

#include <string>
#include <vector>

#include "commands/restore/GroupRestore.h"

struct MarkOutcome {
  std::vector<std::string> marked;
  std::vector<std::string> unmarked;  // each with why
};

/// Marks each file restored under its own name, and each found identical
/// when `identicalVouched` (the copy's file is known good: the register
/// verified it, or it was read whole from the source now); fills each
/// marked file's digest from its mark.
MarkOutcome markRestored(GroupRestore& restore, bool identicalVouched);
