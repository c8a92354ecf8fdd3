/*
 * Turns a Windows path into the host path it stands for. resolvePath expands the text against the
 * drive table's current folder, refuses network, drive-less, overlong and invalid paths, finds the
 * drive through mountedDrive and then matches the components against the disk, ignoring letter
 * case only where the written case is missing. Failures answer nullopt with lastError set. A name
 * that is merely missing is no failure, because callers also resolve paths they are about to
 * create.
 */
#include "platform/posix/PathResolver.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <vector>

#include "platform/CodePage.h"
#include "platform/WinPath.h"
#include "platform/WinTypes.h"
#include "platform/posix/DriveTable.h"
#include "platform/posix/HostFiles.h"

namespace plat::posix {

namespace {

bool isMediaDrive(const DriveEntry& drive) {
  return drive.type == DRIVE_REMOVABLE || drive.type == DRIVE_CDROM;
}

// Characters Windows refuses in a file name.
bool isValidComponent(const std::string& name) {
  // Read as unsigned, so the bytes of non-ASCII UTF-8 letters, 0x80 and up, do not turn negative
  // and fall below 0x20.
  for (unsigned char c : name) {
    if (c < 0x20) return false;
    switch (c) {
      // The drive's own colon never gets here: resolvePath splits only what follows it.
      case '<': case '>': case ':': case '"': case '|': case '?': case '*':
        return false;
      default:
        break;
    }
  }
  return true;
}

// Empty parts and "." are dropped and ".." takes back the part before it, so "\a\..\b\\c" gives b
// and c.
std::vector<std::string> splitComponents(const std::string& rest) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= rest.size()) {
    size_t end = rest.find('\\', start);
    if (end == std::string::npos) end = rest.size();
    std::string part = rest.substr(start, end - start);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();  // never above the root
    } else if (!part.empty() && part != ".") {
      parts.push_back(std::move(part));
    }
    start = end + 1;
  }
  return parts;
}

// The name in `folder` equal to `name` ignoring the case of a-z; the first in
// sorted order when several are. Read entry by entry: a missing name is
// looked for this way at every resolution, in folders of hundreds of files.
std::optional<std::string> findIgnoringCase(const std::string& folder, const std::string& name) {
  std::optional<std::string> found;
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return found;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view candidate = entry->d_name;
    if (!sameText(candidate, name)) continue;
    // Keeping the smallest candidate makes the answer independent of readdir's order: with
    // "README" and "ReadMe" both present, "readme" finds "README".
    if (!found || candidate < *found) found = std::string(candidate);
  }
  ::closedir(dir);
  return found;
}

// The host path of the first `count` components taken as written.
std::string exactHostPath(const std::string& root, const std::vector<std::string>& parts, size_t count) {
  std::string host = root;
  for (size_t i = 0; i < count; ++i) host = joinHost(host, parts[i]);
  return host;
}

}  // namespace

std::string expandWindowsPath(const std::string& path) {
  std::string normalized = path;
  for (char& c : normalized)
    if (c == '/') c = '\\';
  return plat::expandFileName(normalized, DriveTable::instance().currentDir());
}

char driveLetterOfPath(const std::string& path) {
  // A path that begins with its drive needs no expansion, so the current folder is not consulted.
  if (path.size() >= 2 && path[1] == ':') return driveLetterOf(path[0]);
  const std::string full = expandWindowsPath(path);
  if (full.size() >= 2 && full[1] == ':') return driveLetterOf(full[0]);
  return 0;
}

std::optional<DriveEntry> mountedDrive(const std::string& root) {
  const char letter = driveLetterOfPath(root);
  if (!letter) {
    fail(EINVAL, root, "\"" + root + "\" names no drive letter (network paths are not supported)");
    return std::nullopt;
  }
  auto drive = DriveTable::instance().entry(letter);
  const std::string driveName{letter, ':'};
  if (!drive) {
    fail(ENOENT, root, "drive " + driveName + " is not in the drive table (DRIVES.INI)");
    return std::nullopt;
  }
  // An empty hostPath means no medium on any drive, but a missing host folder means it only on
  // removable and CD-ROM drives; a fixed drive passes here even then.
  if (drive->hostPath.empty() || (isMediaDrive(*drive) && !isHostDir(drive->hostPath))) {
    fail(ENOMEDIUM, root, "drive " + driveName + " has no medium");
    return std::nullopt;
  }
  return drive;
}

std::optional<ResolvedPath> resolvePath(const std::string& path, bool lastNameFree) {
  if (path.empty()) {
    fail(ENOENT, path, "empty path");
    return std::nullopt;
  }
  const std::string full = expandWindowsPath(path);
  if (full.size() >= 2 && full[0] == '\\' && full[1] == '\\') {
    fail(EINVAL, full, "network paths are not supported: \"" + full + "\"");
    return std::nullopt;
  }
  if (full.size() < 2 || full[1] != ':' || !driveLetterOf(full[0])) {
    fail(EINVAL, full, "not a full Windows path: \"" + full + "\"");
    return std::nullopt;
  }
  // With MAX_PATH at 260, 259 characters pass: the Windows limit counts the closing null.
  if (utf8Length(full) >= MAX_PATH) {
    fail(ENAMETOOLONG, full,
         "path longer than " + std::to_string(MAX_PATH - 1) +
             " characters (ERROR_FILENAME_EXCED_RANGE): \"" + full.substr(0, 60) + "...\"");
    return std::nullopt;
  }
  auto drive = mountedDrive(full.substr(0, 2) + "\\");
  if (!drive) {
    // mountedDrive reported the bare root; code and message stay, the path becomes the full one
    // the caller asked for.
    setLastError(PlatformError{lastError().code, full, lastError().message});
    return std::nullopt;
  }

  ResolvedPath result;
  result.drive = *drive;
  const auto parts = splitComponents(full.substr(2));
  result.windows = std::string{drive->letter, ':', '\\'};
  // No separator goes before the first part, since "C:\" already ends in one.
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i) result.windows += '\\';
    result.windows += parts[i];
  }
  result.isDriveRoot = parts.empty();
  result.name = parts.empty() ? std::string() : parts.back();

  for (const auto& part : parts)
    if (!isValidComponent(part)) {
      fail(EINVAL, result.windows, "invalid file name \"" + part + "\" in \"" + result.windows + "\"");
      return std::nullopt;
    }
  result.host = exactHostPath(drive->hostPath, parts, parts.size());
  // Most paths are met in the case they were written: one look at the whole
  // path, or at its folder when only the last name is new, instead of one per
  // component.
  struct stat st{};
  // lstat, so that a link whose target is gone still counts as an existing entry.
  if (::lstat(result.host.c_str(), &st) == 0) return result;
  if (!parts.empty()) {
    const std::string folder = exactHostPath(drive->hostPath, parts, parts.size() - 1);
    if (::lstat(folder.c_str(), &st) == 0) {
      if (lastNameFree) return result;
      // Only the last name is in question here, so one scan settles it; without a match
      // result.host keeps the case as written.
      if (auto match = findIgnoringCase(folder, parts.back())) result.host = joinHost(folder, *match);
      return result;
    }
  }
  // The parent folder is missing as written, so each component is corrected in turn from the
  // drive's root. For "DATA\New\f.txt" with only "data" on disk, the scan yields data, then New
  // and f.txt are appended as given.
  std::string host = drive->hostPath;
  bool present = true;
  for (size_t i = 0; i < parts.size(); ++i) {
    const std::string& part = parts[i];
    std::string exact = joinHost(host, part);
    if (present) {
      if (::lstat(exact.c_str(), &st) == 0) {
        host = std::move(exact);
        continue;
      }
      if (lastNameFree && i + 1 == parts.size()) {
        host = std::move(exact);
        break;
      }
      if (auto match = findIgnoringCase(host, part)) {
        host = joinHost(host, *match);
        continue;
      }
      present = false;  // nothing below a missing folder exists either
    }
    host = std::move(exact);
  }
  result.host = std::move(host);
  return result;
}

}  // namespace plat::posix
