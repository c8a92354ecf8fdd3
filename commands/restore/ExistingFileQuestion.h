// The operator's word on a file that is already where a restored one goes
// and differs from it: never overwritten without being asked. First
// "replace it?" (No by default), then "keep the copy beside it?"; Cancel
// at either ends the restore.
#pragma once

#include "zip/ZipExtract.h"

class TBackFrm;

/// The policy that asks, journaled, in the restore's boxes.
TExistingPolicy askAboutExisting(TBackFrm& w);
