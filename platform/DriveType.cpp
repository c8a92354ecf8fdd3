#include "platform/DriveType.h"

#include "platform/Ports.h"
#include "platform/WinPath.h"
#include "platform/WinTypes.h"

namespace plat {

unsigned driveTypeOf(const std::string& path) {
  if (path.empty()) return DRIVE_NO_ROOT_DIR;
  std::string drive = extractFileDrive(path);
  // The current folder's drive is what the file system answers for a bare
  // "\" too.
  if (drive.empty()) drive = extractFileDrive(fs().currentDir());
  return fs().driveType(includeTrailingBackslash(drive));
}

}  // namespace plat
