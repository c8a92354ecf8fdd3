// The temporary folder of the drive table (GetTempPath).
//
// $TMPDIR (else /tmp) when it lies on a drive. Otherwise, as on an
// installed station whose /tmp is outside the table, a hidden "~TEMP"
// folder in the program folder stands in: the engine writes its archives
// there before they replace the old ones, so it must always be a Windows
// path on a writable drive.
#pragma once

#include <string>

#include "platform/Expected.h"

namespace plat::posix {

/// The host folder of $TMPDIR (else /tmp).
std::string hostTemporaryFolder();

/// The temporary folder as a Windows path ending in '\', creating the
/// program folder's "~TEMP" when it is needed and missing; "" with
/// lastError set when neither is usable.
std::string temporaryFolder();

/// Whether a temporary folder would be usable; when none would, says why in
/// the operator's words (names the folders and the drive table). Creates
/// nothing.
Status checkTemporaryFolder();

}  // namespace plat::posix
