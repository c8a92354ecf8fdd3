/*
 * Finds the folders the running program lives in, as host paths from the system and as a Windows
 * path through the drive table. An unknown module folder falls back to the executable's, and a
 * program folder on no drive to the current folder.
 */
#include "platform/posix/ProgramFolder.h"

#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>

#include "platform/WinPath.h"
#include "platform/posix/DriveTable.h"
#include "platform/posix/HostFiles.h"

namespace plat::posix {

std::string hostExecutableFolder() {
  char buffer[PATH_MAX];
  // readlink writes no terminating zero, so the string is built from the returned length.
  const ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (length <= 0) return "";
  return hostParent(std::string(buffer, static_cast<size_t>(length)));
}

namespace {
/// Any address inside the platform's own code (internal, so never the
/// executable's stand-in for an exported function).
void anchor() {}
}  // namespace

std::string hostModuleFolder() {
  Dl_info info{};
  link_map* module = nullptr;
  // The loader gives the main program an empty name, which is how a platform linked into the
  // executable is recognised.
  if (::dladdr1(reinterpret_cast<void*>(&anchor), &info, reinterpret_cast<void**>(&module), RTLD_DL_LINKMAP) == 0 ||
      !module || !module->l_name || module->l_name[0] == '\0')
    return hostExecutableFolder();  // the executable itself holds the platform
  // realpath follows symbolic links to the real library file and allocates the result, which is
  // freed below.
  char* resolved = ::realpath(module->l_name, nullptr);
  if (!resolved) return hostExecutableFolder();
  const std::string path(resolved);
  std::free(resolved);
  return hostParent(path);
}

std::string programFolder() {
  const DriveTable& table = DriveTable::instance();
  const std::string windows = windowsPathOfHost(table.entries(), hostExecutableFolder());
  if (!windows.empty()) return includeTrailingBackslash(windows);
  const std::string current = table.currentDir();
  return current.empty() ? std::string() : includeTrailingBackslash(current);
}

}  // namespace plat::posix
