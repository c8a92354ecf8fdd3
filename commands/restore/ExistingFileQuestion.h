// The operator's word on a file that is already where a restored one goes
// and differs from it: never overwritten without being asked. First
// "replace it?" (No by default), then "keep the copy beside it?"; Cancel
// at either ends the restore. A file written while the question was open
// is not replaced on that answer: the question comes again with the file
// as it is now (the operator's newer data is never lost unasked).
#pragma once

#include "zip/ZipExtract.h"

class TBackFrm;

/// The policy that asks, journaled, in the restore's boxes.
TExistingPolicy askAboutExisting(TBackFrm& w);
