#include "platform/posix/AdvisoryLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <map>
#include <mutex>

#include "platform/WinPath.h"
#include "platform/posix/HostFiles.h"

namespace plat::posix {

namespace {

/// The folder, made for every user of the machine (sticky, like /tmp).
std::string makeSharedFolder(const std::string& folder) {
  if (::mkdir(folder.c_str(), 01777) == 0) ::chmod(folder.c_str(), 01777);
  return isHostDir(folder) && ::access(folder.c_str(), W_OK | X_OK) == 0 ? folder : std::string();
}

/// The lock's name: a hash of the path without case (FNV-1a, 64 bits).
std::string lockFileName(const std::string& host) {
  std::error_code ec;
  std::string path = std::filesystem::weakly_canonical(host, ec).string();
  if (ec || path.empty()) path = host;
  uint64_t hash = 14695981039346656037ull;
  for (unsigned char c : upperLatin(path)) {
    hash ^= c;
    hash *= 1099511628211ull;
  }
  char name[32];
  std::snprintf(name, sizeof name, "%016llx.lock", static_cast<unsigned long long>(hash));
  return name;
}

struct Held {
  int fd = -1;
  int count = 0;
};

std::mutex& heldMutex() {
  static std::mutex mutex;
  return mutex;
}

std::map<std::string, Held>& heldLocks() {
  static std::map<std::string, Held> locks;
  return locks;
}

class HeldLock final : public FileLock {
 public:
  explicit HeldLock(std::string file) : file_(std::move(file)) {}
  ~HeldLock() override {
    std::lock_guard guard(heldMutex());
    auto& locks = heldLocks();
    auto held = locks.find(file_);
    if (held == locks.end() || --held->second.count > 0) return;
    // Removed while still locked: whoever opens the name next makes a new
    // file and checks that it is still the one named so.
    ::unlink(file_.c_str());
    ::close(held->second.fd);
    locks.erase(held);
  }

 private:
  std::string file_;
};

/// Opens and locks the lock file; -1 with errno when it is taken or fails.
int takeLockFile(const std::string& file) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) return -1;
    ::fchmod(fd, 0666);  // another user's run must be able to lock it as well
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      const int error = errno;
      ::close(fd);
      errno = error;
      return -1;
    }
    // The holder before may have removed the name between our open and our
    // lock: only the file still named so counts.
    struct stat opened{}, named{};
    if (::fstat(fd, &opened) == 0 && ::stat(file.c_str(), &named) == 0 && opened.st_dev == named.st_dev &&
        opened.st_ino == named.st_ino)
      return fd;
    ::close(fd);
  }
  errno = EAGAIN;
  return -1;
}

}  // namespace

std::string lockFolder() {
  static const std::string folder = [] {
    if (isHostDir("/run/lock")) {
      std::string shared = makeSharedFolder("/run/lock/talvero");
      if (!shared.empty()) return shared;
    }
    return makeSharedFolder("/tmp/.talvero-locks");
  }();
  return folder;
}

std::string lockFileOf(const std::string& host) { return joinHost(lockFolder(), lockFileName(host)); }

std::unique_ptr<FileLock> lockHostPath(const std::string& host, const std::string& windows) {
  const std::string folder = lockFolder();
  if (folder.empty()) {
    fail(EACCES, windows, "no folder for locks (/run/lock/talvero, /tmp/.talvero-locks)");
    return nullptr;
  }
  const std::string file = lockFileOf(host);
  std::lock_guard guard(heldMutex());
  auto& locks = heldLocks();
  if (auto held = locks.find(file); held != locks.end()) {
    ++held->second.count;
    return std::make_unique<HeldLock>(file);
  }
  const int fd = takeLockFile(file);
  if (fd < 0) {
    const int error = errno;
    if (error == EWOULDBLOCK)
      fail(EWOULDBLOCK, windows, "\"" + windows + "\" is in use by another program");
    else
      failErrno(error, windows, "cannot lock");
    return nullptr;
  }
  locks[file] = Held{fd, 1};
  return std::make_unique<HeldLock>(file);
}

}  // namespace plat::posix
