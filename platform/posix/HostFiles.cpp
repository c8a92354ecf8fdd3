/*
 * Wraps POSIX calls on host paths for the rest of the layer: paths are split and joined purely as
 * text, while the stat, listing and process helpers ask the kernel. Failures are reported in two
 * ways: fail and failErrno store a PlatformError through setLastError, whereas the query helpers
 * answer false, an empty result or nullopt and do not record one.
 */
#include "platform/posix/HostFiles.h"

#include <dirent.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/FileSystem.h"

namespace plat::posix {

bool fail(int code, const std::string& path, const std::string& message) {
  setLastError(PlatformError{code, path, message});
  return false;
}

bool failErrno(int code, const std::string& path, const std::string& what) {
  std::string message = what;
  if (!path.empty()) message += " \"" + path + "\"";
  message += ": ";
  message += std::strerror(code);
  return fail(code, path, message);
}

std::string joinHost(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  if (folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

// Works on the text alone: "name" gives ".", and a trailing slash counts, so "/a/b/" gives "/a/b".
std::string hostParent(const std::string& host) {
  auto slash = host.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return host.substr(0, slash);
}

std::string hostBaseName(const std::string& host) {
  auto slash = host.find_last_of('/');
  return slash == std::string::npos ? host : host.substr(slash + 1);
}

bool processRuns(pid_t pid) {
  // kill with 0 or a negative id addresses groups of processes, not one process, so such ids are
  // refused first.
  if (pid <= 0) return false;
  // Signal 0 only checks; EPERM means the process exists but may not be signalled.
  return pid == ::getpid() || ::kill(pid, 0) == 0 || errno == EPERM;
}

std::string executableFolder() {
  char buffer[4096];
  const ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (length <= 0) return "";
  // readlink writes no terminating zero, so the length bounds the string.
  return hostParent(std::string(buffer, static_cast<size_t>(length)));
}

bool statHost(const std::string& host, struct stat& st) {
  if (::stat(host.c_str(), &st) == 0) return true;
  int saved = errno;
  if (::lstat(host.c_str(), &st) == 0) return true;
  // The failed lstat has overwritten errno; callers get the one from stat.
  errno = saved;
  return false;
}

bool isHostDir(const std::string& host) {
  struct stat st{};
  return ::stat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::vector<std::string> listHostFolder(const std::string& host) {
  std::vector<std::string> names;
  DIR* dir = ::opendir(host.c_str());
  if (!dir) return names;
  while (dirent* entry = ::readdir(dir)) {
    if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
    names.emplace_back(entry->d_name);
  }
  ::closedir(dir);
  // readdir gives no fixed order; sorting makes the result repeatable.
  std::sort(names.begin(), names.end());
  return names;
}

long long mtimeNs(const struct stat& st) {
  return static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
}

std::optional<FileIdentity> hostIdentity(const std::string& host) {
  struct stat st{};
  if (::lstat(host.c_str(), &st) != 0) return std::nullopt;
  FileIdentity identity;
  identity.volume = static_cast<uint64_t>(st.st_dev);
  identity.fileId = static_cast<uint64_t>(st.st_ino);
  identity.size = S_ISDIR(st.st_mode) ? 0 : static_cast<int64_t>(st.st_size);
  identity.writeTime = mtimeNs(st);
  identity.folder = S_ISDIR(st.st_mode);
  identity.link = S_ISLNK(st.st_mode);
  return identity;
}

}  // namespace plat::posix
