#include "platform/posix/TemporaryFolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/WinPath.h"
#include "platform/WinTypes.h"
#include "platform/posix/DosAttributes.h"
#include "platform/posix/DriveTable.h"
#include "platform/posix/HostFiles.h"
#include "platform/posix/PathResolver.h"
#include "platform/posix/ProgramFolder.h"

namespace plat::posix {

namespace {

constexpr const char* kStandInFolder = "~TEMP";

// The program folder's "~TEMP" as a Windows path (no trailing '\').
std::string standInFolder() {
  // The name is appended as it is, so programFolder() has to end in a separator.
  const std::string program = programFolder();
  return program.empty() ? std::string() : program + kStandInFolder;
}

// Drives that are always there and take writes.
bool alwaysWritable(unsigned type) { return type != DRIVE_REMOVABLE && type != DRIVE_CDROM; }

// For example, C on /srv/c and D without a host path give "C: /srv/c, D: (нет носителя)".
std::string describeDrives() {
  std::string text;
  for (const auto& drive : DriveTable::instance().entries()) {
    if (!text.empty()) text += ", ";
    text += std::string{drive.letter, ':', ' '} + (drive.hostPath.empty() ? "(нет носителя)" : drive.hostPath);
  }
  return text;
}

}  // namespace

std::string hostTemporaryFolder() {
  const char* tmp = std::getenv("TMPDIR");
  // An empty TMPDIR counts as unset.
  return (tmp && *tmp) ? tmp : "/tmp";
}

std::string temporaryFolder() {
  const std::string host = hostTemporaryFolder();
  const std::string windows = windowsPathOfHost(DriveTable::instance().entries(), host);
  if (!windows.empty()) return includeTrailingBackslash(windows);

  const std::string standIn = standInFolder();
  auto resolved = standIn.empty() ? std::nullopt : resolvePath(standIn);
  if (!resolved) {
    fail(ENOENT, host, "the temporary folder " + host + " lies on no drive and there is no program folder");
    return "";
  }
  // An existing folder is accepted before the drive type is looked at, so a removable drive can
  // serve one that is already there but does not get a new one.
  if (isHostDir(resolved->host)) return includeTrailingBackslash(resolved->windows);
  if (!alwaysWritable(resolved->drive.type)) {
    fail(EROFS, resolved->windows, "the program folder's drive cannot hold the temporary folder");
    return "";
  }
  // EEXIST with a folder in place means that another process made it after the test above, which
  // is as good as making it here.
  if (::mkdir(resolved->host.c_str(), 0777) != 0 && !(errno == EEXIST && isHostDir(resolved->host))) {
    failErrno(errno, resolved->windows, "cannot create the temporary folder");
    return "";
  }
  // Hidden as the platform's own; a file system without attributes still
  // gives a usable folder.
  (void)storeAttributes(resolved->host, FILE_ATTRIBUTE_HIDDEN);
  return includeTrailingBackslash(resolved->windows);
}

Status checkTemporaryFolder() {
  const std::string host = hostTemporaryFolder();
  if (!windowsPathOfHost(DriveTable::instance().entries(), host).empty()) return {};

  const std::string standIn = standInFolder();
  auto resolved = standIn.empty() ? std::nullopt : resolvePath(standIn);
  bool usable = false;
  if (resolved) {
    struct stat st{};
    if (statHost(resolved->host, st))
      usable = S_ISDIR(st.st_mode) && ::access(resolved->host.c_str(), W_OK) == 0;
    else
      usable = alwaysWritable(resolved->drive.type) && isHostDir(hostParent(resolved->host)) &&
               ::access(hostParent(resolved->host).c_str(), W_OK) == 0;
  }
  if (usable) return {};
  const std::string tableFile = joinHost(DriveTable::instance().configDir(), "DRIVES.INI");
  return failure("Нет временной папки: \"" + host + "\" не лежит ни на одном диске таблицы дисков " + tableFile +
                     " (" + describeDrives() + "), а папка \"" + (resolved ? resolved->windows : standIn + "") +
                     "\" недоступна для записи. Укажите в TMPDIR папку на диске таблицы или добавьте диск с этой папкой.",
                 host);
}

}  // namespace plat::posix
