// The FileSystem port over host files, through the drive table.
#pragma once

#include "platform/FileSystem.h"

namespace plat::posix {

/// The process's file system implementation (installed by install()).
FileSystem& posixFileSystem();

}  // namespace plat::posix
