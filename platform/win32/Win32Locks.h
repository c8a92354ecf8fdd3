// Exclusive locks between programs (FileSystem::lockExclusive): a lock file
// per locked path in the machine's lock folder, held with LockFileEx, which
// Windows releases when the holding process ends, however it ends.
#pragma once

#include <memory>
#include <string>

#include "platform/FileSystem.h"

namespace plat::win32 {

/// Takes the lock of `fullPath` (a full Windows path) without waiting.
std::unique_ptr<FileLock> lockPath(const std::string& fullPath);

}  // namespace plat::win32
