#include "platform/posix/ProgramFolder.h"

#include <unistd.h>

#include <climits>

#include "platform/WinPath.h"
#include "platform/posix/DriveTable.h"
#include "platform/posix/HostFiles.h"

namespace plat::posix {

std::string hostExecutableFolder() {
  char buffer[PATH_MAX];
  const ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (length <= 0) return "";
  return hostParent(std::string(buffer, static_cast<size_t>(length)));
}

std::string programFolder() {
  const DriveTable& table = DriveTable::instance();
  const std::string windows = windowsPathOfHost(table.entries(), hostExecutableFolder());
  if (!windows.empty()) return includeTrailingBackslash(windows);
  const std::string current = table.currentDir();
  return current.empty() ? std::string() : includeTrailingBackslash(current);
}

}  // namespace plat::posix
