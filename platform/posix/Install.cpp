// Set-up of the POSIX ports: the configuration folder, the drive table read
// from DRIVES.INI and the current folder mapped through it.
#include <dirent.h>
#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>

#include "platform/SystemPorts.h"
#include "platform/WinPath.h"
#include "platform/posix/DriveTable.h"
#include "platform/posix/DrivesIni.h"
#include "platform/posix/HostFiles.h"
#include "platform/posix/PosixClock.h"
#include "platform/posix/PosixFileSystem.h"
#include "platform/posix/PosixLibraries.h"
#include "platform/posix/PosixPlatform.h"
#include "platform/posix/PosixShell.h"
#include "platform/posix/PosixVolumes.h"
#include "platform/posix/TemporaryFolder.h"

namespace plat::posix {

namespace {

std::string environment(const char* name) {
  // An unset variable becomes "", so configDir treats unset and empty alike.
  const char* value = std::getenv(name);
  return value ? value : "";
}

// Makes a path absolute against the working folder and tidies it as text, without resolving links:
// "/a/../b/" becomes "/b/" and then "/b". A lone "/" is kept. If the absolute path cannot be
// formed, the input comes back unchanged.
std::string absoluteHost(const std::string& path) {
  std::error_code ec;
  auto absolute = std::filesystem::absolute(path, ec);
  if (ec) return path;
  std::string result = absolute.lexically_normal().string();
  while (result.size() > 1 && result.back() == '/') result.pop_back();
  return result;
}

std::vector<DriveEntry> defaultDrives() { return {DriveEntry{'C', "/", DRIVE_FIXED, std::nullopt}}; }

// Prepares entries handed over by a caller: letters go through driveLetterOf, whose zero result
// setDrives rejects, and trailing slashes are cut, with "/" itself kept.
std::vector<DriveEntry> normalized(std::vector<DriveEntry> drives) {
  for (auto& drive : drives) {
    drive.letter = driveLetterOf(drive.letter);
    while (drive.hostPath.size() > 1 && drive.hostPath.back() == '/') drive.hostPath.pop_back();
  }
  return drives;
}

// Reads DRIVES.INI (any case of the name) from the configuration folder.
// Without the file: C: is "/".
Expected<std::vector<DriveEntry>> readDrives(const std::string& folder) {
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) {
    const int code = errno;
    // Only a folder that does not exist means defaults; one that exists but cannot be opened is an
    // error, so a configured table is not silently replaced by C: on "/".
    if (code == ENOENT) return defaultDrives();
    return PlatformError{code, folder,
                         "Не удается прочитать папку настроек " + folder + ": " + std::strerror(code)};
  }
  std::string fileName;
  while (dirent* entry = ::readdir(dir)) {
    // The first match in readdir order wins when several names differ only by case.
    if (sameText(entry->d_name, "DRIVES.INI")) {
      fileName = entry->d_name;
      break;
    }
  }
  ::closedir(dir);
  if (fileName.empty()) return defaultDrives();

  const std::string file = joinHost(folder, fileName);
  std::ifstream in(file, std::ios::binary);
  std::ostringstream bytes;
  // Inserting a stream buffer that yields no characters sets failbit on bytes, so an empty file
  // enters this branch too. The inner test then separates it from a file that did not open or
  // broke while reading.
  if (!in || !(bytes << in.rdbuf()) || in.bad()) {
    // An empty file reads as nothing, which the parser reports below.
    if (!in.is_open() || in.bad()) {
      const int code = errno;
      return PlatformError{code, file, "Не удается прочитать " + file + ": " + std::strerror(code)};
    }
  }
  auto parsed = parseDrivesIni(bytes.str(), folder);
  if (!parsed.ok()) return failure(parsed.error().message + " (" + file + ")", file);
  return std::move(parsed).value();
}

// The host working folder (getcwd), or why it cannot be known.
Expected<std::string> workingFolder() {
  char buffer[PATH_MAX];
  if (!::getcwd(buffer, sizeof buffer)) {
    const int code = errno;
    return PlatformError{code, "", std::string("Не удается определить текущую папку: ") + std::strerror(code)};
  }
  return std::string(buffer);
}

// The Windows current folder of the host working folder, or an error naming
// it.
Expected<std::string> mapCurrent(const std::vector<DriveEntry>& drives) {
  auto host = workingFolder();
  if (!host.ok()) return host.error();
  std::string windows = windowsPathOfHost(drives, *host);
  if (windows.empty())
    return failure("Текущая папка " + *host + " не лежит ни на одном диске таблицы дисков (DRIVES.INI): "
                   "запускайте программу из папки программ станции",
                   *host);
  return windows;
}

// Guards installedConfig, which install writes and installedConfigDir reads.
std::mutex configMutex;
std::string installedConfig;

}  // namespace

// Takes the first non-empty source: the option, TALVERO_CONFIG_DIR, XDG_CONFIG_HOME, then the home
// folder from HOME or the user database. The first two are used as given, while the others get a
// suffix: XDG_CONFIG_HOME=/x gives /x/talvero, HOME=/h gives /h/.config/talvero.
std::string configDir(const std::string& option) {
  if (!option.empty()) return option;
  if (auto value = environment("TALVERO_CONFIG_DIR"); !value.empty()) return value;
  if (auto value = environment("XDG_CONFIG_HOME"); !value.empty()) return value + "/talvero";
  std::string home = environment("HOME");
  if (home.empty()) {
    if (const passwd* user = ::getpwuid(::getuid())) home = user->pw_dir;
  }
  return home + "/.config/talvero";
}

// Reads the table and maps the working folder on local values first, so an error in either leaves
// DriveTable as it was. The ports are assigned last, once the temporary folder has been checked;
// on an earlier error they keep their previous values.
Status install(const std::string& configFolder) {
  const std::string folder = absoluteHost(configFolder);
  auto table = readDrives(folder);
  if (!table.ok()) return table.error();
  auto current = mapCurrent(*table);
  if (!current.ok()) return current.error();

  DriveTable::instance().setEntries(std::move(table).value());
  DriveTable::instance().setCurrentDir(*current);
  DriveTable::instance().setConfigDir(folder);
  // Archiving needs a temporary folder on a drive: say so now rather than
  // at the first archive.
  if (auto usable = checkTemporaryFolder(); !usable.ok()) return usable;
  {
    std::lock_guard lock(configMutex);
    installedConfig = folder;
  }
  Ports& p = ports();
  p.fs = &posixFileSystem();
  p.volumes = &posixVolumes();
  p.clock = &posixClock();
  p.libraries = &posixLibraries();
  p.shell = &posixShell();
  return {};
}

const std::string& installedConfigDir() {
  std::lock_guard lock(configMutex);
  return installedConfig;
}

// Installs a table given in code rather than read from a file. Each entry is checked on the
// normalized copy before DriveTable changes, so a refused table has no effect. A working folder
// outside the table is not an error here: with D as the first entry the current folder becomes
// D:\, and with an empty table C:\.
Status setDrives(const std::vector<DriveEntry>& drives) {
  auto table = normalized(drives);
  std::string seen;
  for (const auto& drive : table) {
    if (!drive.letter) return failure("drive table: an entry has no drive letter A-Z");
    if (seen.find(drive.letter) != std::string::npos)
      return failure(std::string("drive table: drive ") + drive.letter + ": is given twice");
    seen += drive.letter;
  }
  DriveTable::instance().setEntries(table);
  auto current = mapCurrent(table);
  // The working folder lies outside the new table (a test about to call
  // setCurrentHostDir): start at the first drive's root meanwhile.
  DriveTable::instance().setCurrentDir(
      current.ok() ? *current
                   : table.empty() ? std::string("C:\\") : std::string{table.front().letter, ':', '\\'});
  return {};
}

std::vector<DriveEntry> drives() { return DriveTable::instance().entries(); }

Status setCurrentHostDir(const std::string& hostDir) {
  const std::string folder = absoluteHost(hostDir);
  if (::chdir(folder.c_str()) != 0) {
    const int code = errno;
    return PlatformError{code, folder, "cannot change the working folder to " + folder + ": " + std::strerror(code)};
  }
  // mapCurrent asks getcwd after the chdir, so links in hostDir are already resolved when the path
  // is matched against the drives. The table must be in place by then, through install or
  // setDrives.
  auto current = mapCurrent(DriveTable::instance().entries());
  if (!current.ok()) return current.error();
  DriveTable::instance().setCurrentDir(*current);
  return {};
}

}  // namespace plat::posix

namespace plat {

std::string systemConfigDir(const std::string& option) { return posix::configDir(option); }

Status installSystemPorts(const std::string& configDir) { return posix::install(configDir); }

std::vector<std::string> commandLineArguments(int argc, char** argv) {
  // Drops the program name; with argc 0 the offset is 0 too, so the range is empty instead of
  // running backwards.
  return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

void prepareConsole() {}

}  // namespace plat
