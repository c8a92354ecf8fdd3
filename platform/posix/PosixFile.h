// An open host file behind the File port. The first write (or truncation)
// marks the file ARCHIVE again, as Windows does on every write.
//
// On a medium with a capacity every growth of the file claims its room
// first. A write that does not fit whole writes what fits, up to the last
// byte of the medium, and answers that short count with lastError ENOSPC
// ("disk full"), as a real disk does; when nothing fits it writes nothing
// and answers -1. A truncation that would grow the file past the capacity
// fails whole.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/FileSystem.h"
#include "platform/posix/MediumCapacity.h"

namespace plat::posix {

/// Wraps an open descriptor; `windowsPath` names it in error messages.
/// `truncated` says the open itself already changed the file; `medium` is
/// the capacity-limited medium the file lies on, if any.
std::unique_ptr<File> makePosixFile(int fd, std::string windowsPath, bool truncated,
                                    std::optional<MediumLimit> medium = std::nullopt);

}  // namespace plat::posix
