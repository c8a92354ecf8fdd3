// The type of the drive a Windows path lies on.
#pragma once

#include <string>

namespace plat {

/// GetDriveType of the drive holding `path` (DRIVE_* values), asked of the
/// file system port; a path without a drive ("\ARCHIVE\", "..\X") lies on
/// the current folder's drive. DRIVE_NO_ROOT_DIR for an empty path.
unsigned driveTypeOf(const std::string& path);

}  // namespace plat
