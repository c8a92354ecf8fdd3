// Small helpers over host files shared by the POSIX ports: failures recorded
// as the thread's lastError, host path joining, folder listing.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/FileSystem.h"

namespace plat::posix {

/// Records a failure as lastError and answers false.
bool fail(int code, const std::string& path, const std::string& message);
/// Records errno's failure of `what` on `path` as lastError and answers false.
bool failErrno(int code, const std::string& path, const std::string& what);

/// folder + "/" + name, without doubling the slash of "/".
std::string joinHost(const std::string& folder, const std::string& name);
/// The folder part of a host path ("/a/b" -> "/a", "/a" -> "/").
std::string hostParent(const std::string& host);
/// The last component of a host path.
std::string hostBaseName(const std::string& host);
/// Whether a process of that id runs (ours, or another user's); a leftover
/// file named after a process that does not is stale.
bool processRuns(pid_t pid);
/// The host folder of the running program's file; empty when unknown.
std::string executableFolder();

/// stat() following links; lstat() for a dangling link.
bool statHost(const std::string& host, struct stat& st);
bool isHostDir(const std::string& host);

/// Names in a host folder (without "." and ".."), sorted byte-wise; empty
/// when the folder cannot be read.
std::vector<std::string> listHostFolder(const std::string& host);

/// Nanoseconds of a stat's modification time.
long long mtimeNs(const struct stat& st);

/// The identity of a host entry, the entry itself when it is a link
/// (lstat); nullopt with errno set when there is none.
std::optional<FileIdentity> hostIdentity(const std::string& host);

}  // namespace plat::posix
