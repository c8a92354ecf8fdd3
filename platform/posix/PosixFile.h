// An open host file behind the File port. The first write (or truncation)
// marks the file ARCHIVE again, as Windows does on every write.
#pragma once

#include <memory>
#include <string>

#include "platform/FileSystem.h"

namespace plat::posix {

/// Wraps an open descriptor; `windowsPath` names it in error messages.
/// `truncated` says the open itself already changed the file.
std::unique_ptr<File> makePosixFile(int fd, std::string windowsPath, bool truncated);

}  // namespace plat::posix
