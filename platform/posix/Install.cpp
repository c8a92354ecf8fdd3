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
  const char* value = std::getenv(name);
  return value ? value : "";
}

std::string absoluteHost(const std::string& path) {
  std::error_code ec;
  auto absolute = std::filesystem::absolute(path, ec);
  if (ec) return path;
  std::string result = absolute.lexically_normal().string();
  while (result.size() > 1 && result.back() == '/') result.pop_back();
  return result;
}

std::string workingFolder() {
  char buffer[PATH_MAX];
  return ::getcwd(buffer, sizeof buffer) ? std::string(buffer) : std::string();
}

std::vector<DriveEntry> defaultDrives() { return {DriveEntry{'C', "/", DRIVE_FIXED, std::nullopt}}; }

std::vector<DriveEntry> normalized(std::vector<DriveEntry> drives) {
  for (auto& drive : drives) {
    drive.letter = driveLetterOf(drive.letter);
    while (drive.hostPath.size() > 1 && drive.hostPath.back() == '/') drive.hostPath.pop_back();
  }
  return drives;
}

// Reads DRIVES.INI (any case of the name) from the configuration folder.
// Without the file: C: is "/". An error message when it cannot be read.
std::optional<std::string> readDrives(const std::string& folder, std::vector<DriveEntry>& drives) {
  drives = defaultDrives();
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) {
    if (errno == ENOENT) return std::nullopt;
    return "Не удается прочитать папку настроек " + folder + ": " + std::strerror(errno);
  }
  std::string fileName;
  while (dirent* entry = ::readdir(dir)) {
    if (sameText(entry->d_name, "DRIVES.INI")) {
      fileName = entry->d_name;
      break;
    }
  }
  ::closedir(dir);
  if (fileName.empty()) return std::nullopt;

  const std::string file = joinHost(folder, fileName);
  std::ifstream in(file, std::ios::binary);
  std::ostringstream bytes;
  if (!in || !(bytes << in.rdbuf()) || in.bad()) {
    // An empty file reads as nothing, which the parser reports below.
    if (!in.is_open() || in.bad()) return "Не удается прочитать " + file + ": " + std::strerror(errno);
  }
  auto parsed = parseDrivesIni(bytes.str(), folder);
  if (!parsed.error.empty()) return parsed.error + " (" + file + ")";
  drives = std::move(parsed.drives);
  return std::nullopt;
}

// The Windows current folder of a host folder, or an error naming it.
std::optional<std::string> mapCurrent(const std::vector<DriveEntry>& drives, const std::string& host,
                                      std::string& windows) {
  if (host.empty()) return std::string("Не удается определить текущую папку: ") + std::strerror(errno);
  windows = windowsPathOfHost(drives, host);
  if (windows.empty())
    return "Текущая папка " + host + " не лежит ни на одном диске таблицы дисков (DRIVES.INI): "
           "запускайте программу из папки программ станции";
  return std::nullopt;
}

std::mutex configMutex;
std::string installedConfig;

}  // namespace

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

std::optional<std::string> install(const std::string& configFolder) {
  const std::string folder = absoluteHost(configFolder);
  std::vector<DriveEntry> table;
  if (auto error = readDrives(folder, table)) return error;
  std::string current;
  if (auto error = mapCurrent(table, workingFolder(), current)) return error;

  DriveTable::instance().setEntries(std::move(table));
  DriveTable::instance().setCurrentDir(current);
  DriveTable::instance().setConfigDir(folder);
  // Archiving needs a temporary folder on a drive: say so now rather than
  // at the first archive.
  if (auto problem = temporaryFolderProblem()) return problem;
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
  return std::nullopt;
}

const std::string& installedConfigDir() {
  std::lock_guard lock(configMutex);
  return installedConfig;
}

std::optional<std::string> setDrives(const std::vector<DriveEntry>& drives) {
  auto table = normalized(drives);
  std::string seen;
  for (const auto& drive : table) {
    if (!drive.letter) return std::string("drive table: an entry has no drive letter A-Z");
    if (seen.find(drive.letter) != std::string::npos)
      return std::string("drive table: drive ") + drive.letter + ": is given twice";
    seen += drive.letter;
  }
  DriveTable::instance().setEntries(table);
  std::string current;
  if (mapCurrent(table, workingFolder(), current)) {
    // The working folder lies outside the new table (a test about to call
    // setCurrentHostDir): start at the first drive's root meanwhile.
    current = table.empty() ? std::string("C:\\") : std::string{table.front().letter, ':', '\\'};
  }
  DriveTable::instance().setCurrentDir(current);
  return std::nullopt;
}

std::vector<DriveEntry> drives() { return DriveTable::instance().entries(); }

std::optional<std::string> setCurrentHostDir(const std::string& hostDir) {
  const std::string folder = absoluteHost(hostDir);
  if (::chdir(folder.c_str()) != 0)
    return "cannot change the working folder to " + folder + ": " + std::strerror(errno);
  std::string current;
  if (auto error = mapCurrent(DriveTable::instance().entries(), workingFolder(), current)) return error;
  DriveTable::instance().setCurrentDir(current);
  return std::nullopt;
}

}  // namespace plat::posix
