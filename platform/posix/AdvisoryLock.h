// Exclusive advisory locks between processes, standing for Windows'
// exclusive sharing of a file.
//
// A lock is named by a host path (the file need not exist): the path is made
// absolute with its folders' links resolved and compared without case, as the
// system's names are. The lock itself is a flock on a small file in one
// folder shared by every program of the machine (/run/lock/talvero, else
// /tmp/.talvero-locks), never beside the data: no stray file lands in a month
// folder or on a diskette, and a lock of a killed process ends with it.
// Within one process a lock may be taken again (it is counted), so a
// command and the engine run it drives can both hold the archive's.
#pragma once

#include <memory>
#include <string>

#include "platform/FileSystem.h"

namespace plat::posix {

/// Takes the lock of `host` without waiting. nullptr when another process
/// holds it (lastError code EWOULDBLOCK, message naming `windows`) or when the
/// lock file cannot be made.
std::unique_ptr<FileLock> lockHostPath(const std::string& host, const std::string& windows);

/// The folder that holds the lock files; empty when none can be made.
std::string lockFolder();

/// The lock file that stands for `host` (for tests and diagnostics).
std::string lockFileOf(const std::string& host);

}  // namespace plat::posix
