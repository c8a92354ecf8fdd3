// The Volumes port over folder-backed drives: the label is the text of
// ".windows-label" in the drive's root (Wine's convention), free space comes
// from statvfs capped by the drive's Capacity, a removable drive's medium is
// its host folder (missing folder: no medium).
#pragma once

#include "platform/Volumes.h"

namespace plat::posix {

Volumes& posixVolumes();

}  // namespace plat::posix
