/*
 * Keeps the process's drives, current folder and configuration folder, and translates host paths
 * back to Windows paths. The DriveTable methods lock one mutex and hand out copies, so a caller
 * works on a snapshot that later changes do not touch. windowsPathOfHost takes such a list as an
 * argument and needs no lock itself.
 */
#include "platform/posix/DriveTable.h"

#include <climits>
#include <cstdlib>
#include <filesystem>

#include "platform/WinTypes.h"

namespace plat::posix {

DriveTable& DriveTable::instance() {
  static DriveTable table;
  return table;
}

// Until install() runs, C: is the host root, as without a DRIVES.INI.
DriveTable::DriveTable() : entries_{DriveEntry{'C', "/", DRIVE_FIXED, std::nullopt}}, currentDir_("C:\\") {}

std::vector<DriveEntry> DriveTable::entries() const {
  std::lock_guard lock(mutex_);
  return entries_;
}

std::optional<DriveEntry> DriveTable::entry(char letter) const {
  letter = driveLetterOf(letter);
  std::lock_guard lock(mutex_);
  for (const auto& e : entries_)
    if (e.letter == letter) return e;
  return std::nullopt;
}

// Entries are stored as given, while lookups upper-case only the letter asked for; an entry with a
// lower-case letter would never be found.
void DriveTable::setEntries(std::vector<DriveEntry> entries) {
  std::lock_guard lock(mutex_);
  entries_ = std::move(entries);
}

bool DriveTable::setHostPath(char letter, const std::string& hostPath) {
  letter = driveLetterOf(letter);
  std::lock_guard lock(mutex_);
  for (auto& e : entries_) {
    if (e.letter == letter) {
      e.hostPath = hostPath;
      return true;
    }
  }
  return false;
}

std::string DriveTable::currentDir() const {
  std::lock_guard lock(mutex_);
  return currentDir_;
}

void DriveTable::setCurrentDir(std::string windowsPath) {
  std::lock_guard lock(mutex_);
  currentDir_ = std::move(windowsPath);
}

std::string DriveTable::configDir() const {
  std::lock_guard lock(mutex_);
  return configDir_;
}

void DriveTable::setConfigDir(std::string hostPath) {
  std::lock_guard lock(mutex_);
  configDir_ = std::move(hostPath);
}

char driveLetterOf(char c) {
  if (c >= 'a' && c <= 'z') return static_cast<char>(c - 'a' + 'A');
  if (c >= 'A' && c <= 'Z') return c;
  return 0;
}

namespace {

// realpath resolves links but needs an existing path. Otherwise the path is only made absolute and
// tidied as text, so a missing "/mnt/a/../b/" becomes "/mnt/b". Trailing slashes go because
// relativeInside compares folders without them.
std::string canonicalHost(const std::string& host) {
  char buffer[PATH_MAX];
  if (::realpath(host.c_str(), buffer)) return buffer;
  std::error_code ec;
  auto absolute = std::filesystem::absolute(host, ec);
  std::string result = ec ? host : absolute.lexically_normal().string();
  while (result.size() > 1 && result.back() == '/') result.pop_back();
  return result;
}

// The part of `host` below `folder` ("" for the folder itself), nullopt when
// it is not inside.
std::optional<std::string> relativeInside(const std::string& host, const std::string& folder) {
  // The root already ends in the slash that the general test below expects after the folder name,
  // so it is handled apart.
  if (folder == "/") return host.size() > 1 ? host.substr(1) : std::string();
  if (host == folder) return std::string();
  // The slash check keeps "/data/ab" from counting as inside "/data/a".
  if (host.size() > folder.size() && host.compare(0, folder.size(), folder) == 0 &&
      host[folder.size()] == '/')
    return host.substr(folder.size() + 1);
  return std::nullopt;
}

}  // namespace

std::string windowsPathOfHost(const std::vector<DriveEntry>& drives, const std::string& host) {
  if (host.empty()) return "";
  const std::string canonical = canonicalHost(host);
  const DriveEntry* best = nullptr;
  size_t bestLength = 0;
  std::string bestRest;
  for (const auto& drive : drives) {
    if (drive.hostPath.empty()) continue;
    const std::string folder = canonicalHost(drive.hostPath);
    auto rest = relativeInside(canonical, folder);
    // With C: on "/" and D: on "/data", the file "/data/x/a.txt" becomes "D:\x\a.txt". Of two
    // drives on the same folder the earlier in the list wins, as the length must be strictly
    // greater.
    if (rest && (!best || folder.size() > bestLength)) {
      best = &drive;
      bestLength = folder.size();
      bestRest = *rest;
    }
  }
  if (!best) return "";
  std::string result{best->letter, ':', '\\'};
  for (char c : bestRest) result += (c == '/') ? '\\' : c;
  return result;
}

}  // namespace plat::posix
