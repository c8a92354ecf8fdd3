/*
 * Answers drive questions from the host folders that stand for drives, and creates and clears
 * temporary files. Label, serial and space calls first look up the mounted drive for a root and
 * give up with nullopt or false when there is none; changeMedium goes to the drive table directly
 * and asks for no mounted medium. Temporary file names carry the process number of their maker,
 * which removeStaleTempFiles reads back, so makeTempFile and temporaryFileOwner have to agree on
 * the form of the name.
 */
#include "platform/posix/PosixVolumes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "platform/CodePage.h"
#include "platform/WinPath.h"
#include "platform/WinTypes.h"
#include "platform/posix/DriveTable.h"
#include "platform/posix/HostFiles.h"
#include "platform/posix/MediumCapacity.h"
#include "platform/posix/MediumSerial.h"
#include "platform/posix/PathResolver.h"
#include "platform/posix/ProgramFolder.h"
#include "platform/posix/TemporaryFolder.h"

namespace plat::posix {

namespace {

// Measures the host file system holding the drive's folder, not the drive's own capacity; callers
// apply that limit themselves. A failure is reported here against root, so callers only pass the
// nullopt on.
std::optional<struct statvfs> fileSystemOf(const DriveEntry& drive, const std::string& root) {
  struct statvfs vfs{};
  if (::statvfs(drive.hostPath.c_str(), &vfs) != 0) {
    failErrno(errno, root, "cannot measure the drive");
    return std::nullopt;
  }
  return vfs;
}

std::string hex4(unsigned value) {
  char text[8];
  std::snprintf(text, sizeof text, "%04X", value & 0xFFFF);
  return text;
}

bool isHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }

/// The process named by a temporary file's name ("zdl1A2B-4711.TMP"), or
/// nullopt when the name is not of that form.
std::optional<pid_t> temporaryFileOwner(const std::string& name) {
  constexpr std::string_view kExtension = ".TMP";
  if (name.size() <= kExtension.size() || name.compare(name.size() - 4, 4, kExtension) != 0) return std::nullopt;
  const size_t end = name.size() - kExtension.size();
  // In "zdl1A2B-4711.TMP" end is 12 and the dash is at 7, so the hex digits are at 3 to 6 and the
  // prefix is the three characters before them. A dash at 5 leaves a prefix of one.
  const size_t dash = name.rfind('-', end);
  // One to three characters of prefix, four hex digits, the process.
  if (dash == std::string::npos || dash < 5 || dash > 7 || dash + 1 == end || end - dash - 1 > 9) return std::nullopt;
  for (size_t i = dash - 4; i < dash; ++i)
    if (!isHexDigit(name[i])) return std::nullopt;
  pid_t pid = 0;
  // The limit of nine digits above keeps the number at 999999999 or less, which a 32-bit pid_t
  // holds without overflow.
  for (size_t i = dash + 1; i < end; ++i) {
    if (name[i] < '0' || name[i] > '9') return std::nullopt;
    pid = pid * 10 + (name[i] - '0');
  }
  return pid > 0 ? std::optional<pid_t>(pid) : std::nullopt;
}

class PosixVolumes final : public Volumes {
 public:
  std::optional<std::string> volumeLabel(const std::string& root) override {
    auto drive = mountedDrive(root);
    if (!drive) return std::nullopt;
    std::ifstream in(joinHost(drive->hostPath, kLabelFile), std::ios::binary);
    if (!in) return std::string();  // an unlabelled medium
    std::ostringstream text;
    text << in.rdbuf();
    std::string label = text.str();
    while (!label.empty() && (label.back() == '\n' || label.back() == '\r')) label.pop_back();
    return label;
  }

  std::optional<uint32_t> volumeSerial(const std::string& root) override {
    auto drive = mountedDrive(root);
    if (!drive) return std::nullopt;
    uint32_t serial = 0;
    if (const int error = mediumSerial(drive->hostPath, serial)) {
      failErrno(error, root, "cannot read the volume serial number of");
      return std::nullopt;
    }
    return serial;
  }

  bool setVolumeLabel(const std::string& root, const std::string& label) override {
    auto drive = mountedDrive(root);
    if (!drive) return false;
    if (drive->type == DRIVE_CDROM) return fail(EROFS, root, "cannot label a cdrom drive");
    const std::string file = joinHost(drive->hostPath, kLabelFile);
    if (label.empty()) {
      // An empty label is stored as no file at all, so a file already absent counts as success.
      if (::unlink(file.c_str()) != 0 && errno != ENOENT)
        return failErrno(errno, root, "cannot clear the label of");
      return true;
    }
    const std::string text = label + '\n';
    if (auto medium = mediumLimitOf(*drive)) {
      // The label is a file on the medium like any other and needs room.
      struct stat st{};
      const uint64_t old = ::stat(file.c_str(), &st) == 0 ? static_cast<uint64_t>(st.st_size) : 0;
      const uint64_t measured = measureMedium(*medium);
      // The old label is overwritten, so its bytes do not count against the new one. With 1000
      // bytes measured, an old label of 6, a new text of 11 and a capacity of 1004, 994 + 11 =
      // 1005 is refused. The min keeps the unsigned difference from wrapping if the file is larger
      // than the measured total.
      const uint64_t others = measured - std::min(old, measured);
      if (others + text.size() > medium->capacity) return failDiskFull(*medium, root, text.size());
    }
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
    // Closing flushes the buffered text, so a write error may show only now; the stream is tested
    // after this, not before.
    out.close();
    if (!out) return failErrno(errno ? errno : EIO, root, "cannot write the label of");
    if (auto medium = mediumLimitOf(*drive)) (void)measureMedium(*medium);
    return true;
  }

  std::optional<uint64_t> freeSpace(const std::string& root) override {
    auto drive = mountedDrive(root);
    if (!drive) return std::nullopt;
    auto vfs = fileSystemOf(*drive, root);
    if (!vfs) return std::nullopt;
    uint64_t free = static_cast<uint64_t>(vfs->f_bavail) * vfs->f_frsize;
    if (auto medium = mediumLimitOf(*drive)) {
      const uint64_t used = measureMedium(*medium);
      // The subtraction is unsigned, so a medium holding more than its capacity must yield 0 and
      // not a huge number. With 5000 bytes free on the host, a capacity of 1000 and 400 used, the
      // answer is 600.
      free = std::min(free, medium->capacity > used ? medium->capacity - used : 0);
    }
    return free;
  }

  std::optional<uint64_t> totalSpace(const std::string& root) override {
    auto drive = mountedDrive(root);
    if (!drive) return std::nullopt;
    if (drive->capacity) return drive->capacity;
    auto vfs = fileSystemOf(*drive, root);
    if (!vfs) return std::nullopt;
    return static_cast<uint64_t>(vfs->f_blocks) * vfs->f_frsize;
  }

  bool changeMedium(char driveLetter, const std::string& hostFolder) override {
    const std::string name{driveLetterOf(driveLetter) ? driveLetterOf(driveLetter) : '?', ':'};
    auto drive = DriveTable::instance().entry(driveLetter);
    if (!drive) return fail(ENOENT, name, "drive " + name + " is not in the drive table");
    if (drive->type != DRIVE_REMOVABLE && drive->type != DRIVE_CDROM)
      return fail(EINVAL, name, "drive " + name + " is not removable: its medium cannot change");
    std::string folder;
    // An empty hostFolder leaves folder empty, which takes the medium out. Otherwise the path is
    // made absolute, so that it does not depend on the working folder later, and loses trailing
    // slashes unless it is "/" itself.
    if (!hostFolder.empty()) {
      std::error_code ec;
      folder = std::filesystem::absolute(hostFolder, ec).lexically_normal().string();
      if (ec) return fail(ec.value(), name, "invalid medium folder " + hostFolder);
      while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    }
    return DriveTable::instance().setHostPath(driveLetter, folder);
  }

  std::string tempPath() override { return temporaryFolder(); }

  std::string tempFileName(const std::string& folder, const std::string& prefix) override {
    return makeTempFile(folder, prefix, nullptr);
  }

  std::string tempFileNameAmong(const std::string& folder, const std::string& prefix,
                                const std::set<std::string>& held) override {
    return makeTempFile(folder, prefix, &held);
  }

  int removeStaleTempFiles(const std::string& folder) override {
    auto resolved = resolvePath(folder);
    if (!resolved || !isHostDir(resolved->host)) return 0;
    int removed = 0;
    for (const auto& name : listHostFolder(resolved->host)) {
      auto owner = temporaryFileOwner(name);
      if (!owner || processRuns(*owner)) continue;
      const std::string host = joinHost(resolved->host, name);
      struct stat st{};
      // lstat looks at a symbolic link itself, not at its target, so a link bearing such a name is
      // passed over. Only files really unlinked are counted.
      if (::lstat(host.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::unlink(host.c_str()) == 0) ++removed;
    }
    return removed;
  }

  std::string programFolder() override { return posix::programFolder(); }

 private:
  /// GetTempFileName; the names `held` (upper-cased) when given, else those
  /// listed now, are passed over.
  std::string makeTempFile(const std::string& folder, const std::string& prefix, const std::set<std::string>* held) {
    auto resolved = resolvePath(folder);
    if (!resolved) return "";
    if (!isHostDir(resolved->host)) {
      fail(ENOENT, resolved->windows, "folder \"" + resolved->windows + "\" not found");
      return "";
    }
    const std::string owner = "-" + std::to_string(::getpid());
    const std::string start = includeTrailingBackslash(resolved->windows) + utf8Prefix(prefix, 3);
    // The 8 stands for four hex digits and ".TMP". With the owner "-4711", a start of 246
    // characters gives 259 and passes; 247 gives 260, which is MAX_PATH, and fails.
    if (utf8Length(start) + 8 + owner.size() >= MAX_PATH) {
      fail(ENAMETOOLONG, resolved->windows, "temporary file name would exceed 259 characters");
      return "";
    }
    // Names are compared without case, as Windows does, so that an existing
    // "zzz1a2b.tmp" is not taken again as "ZZZ1A2B.TMP".
    std::set<std::string> listed;
    if (!held)
      for (const auto& name : listHostFolder(resolved->host)) listed.insert(upperLatin(name));
    const std::set<std::string>& taken = held ? *held : listed;
    const std::string head = utf8Prefix(prefix, 3);
    // The counter makes calls within the same second start at different values; the loop then
    // walks the 16-bit range once, wrapping from FFFF to 0.
    unsigned seed = static_cast<unsigned>(::getpid()) ^ static_cast<unsigned>(::time(nullptr)) ^ counter_++;
    for (unsigned i = 0; i < 0x10000; ++i) {
      const unsigned value = (seed + i) & 0xFFFF;
      if (value == 0) continue;  // GetTempFileName never uses 0
      const std::string name = head + hex4(value) + owner + ".TMP";
      if (taken.count(upperLatin(name))) continue;
      // O_EXCL makes check and creation one step: a file that appeared since the listing, or is
      // absent from held, gives EEXIST and the next value is tried. The empty file stays on disk
      // to reserve the name.
      int fd = ::open(joinHost(resolved->host, name).c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666);
      if (fd >= 0) {
        ::close(fd);
        return includeTrailingBackslash(resolved->windows) + name;
      }
      if (errno != EEXIST) {
        failErrno(errno, resolved->windows, "cannot create a temporary file in");
        return "";
      }
    }
    fail(EEXIST, resolved->windows, "no free temporary file name in \"" + resolved->windows + "\"");
    return "";
  }

  std::atomic<unsigned> counter_{0};
};

}  // namespace

Volumes& posixVolumes() {
  static PosixVolumes instance;
  return instance;
}

}  // namespace plat::posix
