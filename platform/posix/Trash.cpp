/*
 * Moves entries into a trash folder laid out as on freedesktop systems, and puts them back.
 * moveToTrash gets the folder from trashFolderFor, reserves a name by creating its info file,
 * writes the record and only then renames the entry into files/. The TrashedEntry it returns holds
 * the paths that restoreFromTrash needs for the way back. Both moves are plain renames, so the
 * trash has to lie on the entry's own file system.
 */
#include "platform/posix/Trash.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform/DateTime.h"
#include "platform/posix/HostFiles.h"

namespace plat::posix {
namespace {

// Relative values are passed over: XDG_DATA_HOME comes first, then HOME, then the password
// database; the answer is empty when none gives an absolute path.
std::string homeDataDir() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && xdg[0] == '/') return xdg;
  const char* home = std::getenv("HOME");
  if (!home || home[0] != '/') {
    const passwd* pw = ::getpwuid(::getuid());
    home = pw ? pw->pw_dir : nullptr;
  }
  if (!home || home[0] != '/') return "";
  return joinHost(home, ".local/share");
}

// Creates the folder and its missing parents (new ones 0700).
bool makeFolders(const std::string& host) {
  if (isHostDir(host)) return true;
  std::string parent = hostParent(host);
  if (parent != host && !makeFolders(parent)) return false;
  return ::mkdir(host.c_str(), 0700) == 0 || (errno == EEXIST && isHostDir(host));
}

// A trash folder usable by us: a real folder (not a link) we own, holding
// files/ and info/.
bool prepareTrash(const std::string& trash) {
  struct stat st{};
  // lstat shows a link as a link, so one that points to a folder is refused too.
  if (::lstat(trash.c_str(), &st) == 0) {
    if (!S_ISDIR(st.st_mode) || st.st_uid != ::getuid()) return false;
  } else if (!makeFolders(trash)) {
    return false;
  }
  return makeFolders(joinHost(trash, "files")) && makeFolders(joinHost(trash, "info"));
}

// The top folder of the file system holding `host`.
std::string topFolderOf(const std::string& host, dev_t device) {
  std::string dir = hostParent(host);
  // With a disk mounted at /mnt/usb, /mnt/usb/a/b.txt starts at /mnt/usb/a, climbs to /mnt/usb and
  // stops there, because /mnt is on another device.
  while (dir != "/") {
    struct stat st{};
    const std::string up = hostParent(dir);
    if (::stat(up.c_str(), &st) != 0 || st.st_dev != device) break;
    dir = up;
  }
  return dir;
}

std::string homeTrash() {
  const std::string data = homeDataDir();
  return data.empty() ? std::string() : joinHost(data, "Trash");
}

// The number goes before the extension: "report.txt" with 2 becomes "report.2.txt". A name whose
// only dot leads, such as ".profile", becomes ".profile.2".
std::string uniqueCandidate(const std::string& name, int n) {
  if (n == 1) return name;
  auto dot = name.find_last_of('.');
  if (dot == std::string::npos || dot == 0) return name + "." + std::to_string(n);
  return name.substr(0, dot) + "." + std::to_string(n) + name.substr(dot);
}

}  // namespace

std::string trashFolderFor(const std::string& host) {
  struct stat item{};
  if (::lstat(host.c_str(), &item) != 0) return "";
  const std::string data = homeDataDir();
  if (!data.empty() && makeFolders(data)) {
    struct stat dataStat{};
    if (::stat(data.c_str(), &dataStat) == 0 && dataStat.st_dev == item.st_dev) {
      const std::string trash = homeTrash();
      // Once the home trash is on the right device there is no second choice: if it cannot be
      // prepared, the answer is empty.
      return prepareTrash(trash) ? trash : std::string();
    }
  }
  const std::string top = topFolderOf(host, item.st_dev);
  const std::string trash = joinHost(top, ".Trash-" + std::to_string(::getuid()));
  return prepareTrash(trash) ? trash : std::string();
}

std::string escapeTrashPath(const std::string& path) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  // The byte must be unsigned: a negative char from UTF-8 text would index outside the hex table.
  // A space (0x20) becomes "%20".
  for (unsigned char c : path) {
    bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                c == '-' || c == '_' || c == '.' || c == '~' || c == '/';
    if (keep) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

std::string trashInfoText(const std::string& pathValue, TDateTime when) {
  const DateParts t = decodeDateTime(when);
  char date[32];
  std::snprintf(date, sizeof date, "%04d-%02d-%02dT%02d:%02d:%02d", t.year, t.month, t.day, t.hour,
                t.minute, t.second);
  return "[Trash Info]\nPath=" + pathValue + "\nDeletionDate=" + date + "\n";
}

std::optional<TrashedEntry> moveToTrash(const std::string& host, TDateTime when) {
  const std::string trash = trashFolderFor(host);
  if (trash.empty()) {
    failErrno(errno ? errno : EACCES, host, "no trash can take");
    return std::nullopt;
  }
  // The home trash records absolute paths; a $topdir trash paths relative
  // to its top folder.
  std::string pathValue = host;
  // For /mnt/usb/a/b.txt and the trash /mnt/usb/.Trash-1000, the recorded path is "a/b.txt".
  if (trash != homeTrash()) {
    const std::string top = hostParent(trash);
    const std::string prefix = top == "/" ? "/" : top + "/";
    if (host.compare(0, prefix.size(), prefix) == 0) pathValue = host.substr(prefix.size());
  }
  const std::string text = trashInfoText(escapeTrashPath(pathValue), when);
  const std::string name = hostBaseName(host);
  for (int n = 1; n < 100000; ++n) {
    const std::string candidate = uniqueCandidate(name, n);
    TrashedEntry entry{host, joinHost(joinHost(trash, "files"), candidate),
                       joinHost(joinHost(trash, "info"), candidate + ".trashinfo")};
    // O_EXCL makes creating the info file the reservation of the name: two programs cannot both
    // get it, and the loser tries the next number.
    int fd = ::open(entry.infoHost.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      failErrno(errno, entry.infoHost, "cannot create");
      return std::nullopt;
    }
    // rename would replace a file already there, so the reservation is given up and the next
    // number tried.
    struct stat st{};
    if (::lstat(entry.trashedHost.c_str(), &st) == 0) {  // an orphan in files/
      ::close(fd);
      ::unlink(entry.infoHost.c_str());
      continue;
    }
    bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    // close stands first so that it runs even after a failed write; its own error counts as a
    // failed write.
    written = (::close(fd) == 0) && written;
    if (!written || ::rename(host.c_str(), entry.trashedHost.c_str()) != 0) {
      // Kept before unlink, which may overwrite errno.
      int error = errno;
      ::unlink(entry.infoHost.c_str());
      failErrno(error, host, "cannot move to the trash");
      return std::nullopt;
    }
    return entry;
  }
  fail(EEXIST, host, "no free name in the trash");
  return std::nullopt;
}

bool restoreFromTrash(const TrashedEntry& entry) {
  struct stat st{};
  // rename would silently replace a file that has since taken the original name. lstat also counts
  // a dangling link as taking the place.
  if (::lstat(entry.originalHost.c_str(), &st) == 0)
    return fail(EEXIST, entry.originalHost, "cannot restore: the place is taken");
  // The info file goes only after this succeeds, so a failed restore leaves the trashed entry with
  // its record.
  if (::rename(entry.trashedHost.c_str(), entry.originalHost.c_str()) != 0)
    return failErrno(errno, entry.originalHost, "cannot restore");
  ::unlink(entry.infoHost.c_str());
  return true;
}

}  // namespace plat::posix
