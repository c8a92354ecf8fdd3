// Windows path -> host path through the drive table.
//
// The path is expanded against the current folder first (".." never climbs
// above the drive's root). Each component is looked up exactly, then by an
// ASCII case-insensitive match in its folder (the first in sorted order);
// components that do not exist keep the case the caller gave, so new files
// are created with it. Unknown drives, UNC paths, drives without a medium,
// invalid names and paths of MAX_PATH characters or more fail with
// lastError set.
#pragma once

#include <optional>
#include <string>

#include "platform/posix/PosixPlatform.h"

namespace plat::posix {

struct ResolvedPath {
  std::string windows;      // full Windows path, no trailing '\' ("C:\" for a root)
  std::string host;         // host path it stands for (may not exist)
  std::string name;         // last component as written (empty for a root)
  DriveEntry drive;
  bool isDriveRoot = false;
};

/// The full Windows path of `path` against the current folder ('/' taken as
/// '\'), without resolving anything on disk.
std::string expandWindowsPath(const std::string& path);

/// Resolves a Windows path to its host path. With `lastNameFree` the caller
/// vouches that the last name is held by its folder in no other case than
/// the one given (or not at all): that folder is then not scanned for it.
[[nodiscard]] std::optional<ResolvedPath> resolvePath(const std::string& path, bool lastNameFree = false);

/// The drive letter a Windows path (or root such as "A:\") names after
/// expansion; 0 for a UNC or otherwise drive-less path.
char driveLetterOfPath(const std::string& path);

/// The drive entry of a root such as "A:\" when it has a medium; nullopt
/// with lastError set otherwise (unknown drive, no medium).
[[nodiscard]] std::optional<DriveEntry> mountedDrive(const std::string& root);

}  // namespace plat::posix
