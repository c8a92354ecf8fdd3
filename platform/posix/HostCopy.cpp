#include "platform/posix/HostCopy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <set>
#include <vector>

#include "platform/FaultPoint.h"
#include "platform/WinTypes.h"
#include "platform/posix/DosAttributes.h"
#include "platform/posix/HostFiles.h"

namespace plat::posix {

namespace {

int copyContents(int in, int out, std::optional<uint64_t> maxBytes) {
  std::vector<char> buffer(1 << 16);
  uint64_t copied = 0;
  for (;;) {
    ssize_t n = ::read(in, buffer.data(), buffer.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (n == 0) return 0;
    copied += static_cast<uint64_t>(n);
    if (maxBytes && copied > *maxBytes) return ENOSPC;
    for (ssize_t done = 0; done < n;) {
      ssize_t w = ::write(out, buffer.data() + done, static_cast<size_t>(n - done));
      if (w < 0) {
        if (errno == EINTR) continue;
        return errno;
      }
      done += w;
    }
  }
}

// The copy's attributes: the source's, plus ARCHIVE. Only written when the
// source carries attributes of its own; a target file system without
// extended attributes then reports plain ARCHIVE, which is what matters.
void copyAttributes(int in, int out) {
  char buffer[256];
  ssize_t length = ::fgetxattr(in, kDosAttribXattr, buffer, sizeof buffer);
  if (length < 0) return;
  auto bits = parseDosAttrib(std::string_view(buffer, static_cast<size_t>(length)));
  if (!bits) return;
  const std::string text = formatDosAttrib((*bits & kSettableAttributes) | FILE_ATTRIBUTE_ARCHIVE);
  ::fsetxattr(out, kDosAttribXattr, text.data(), text.size(), 0);
}

// ".NAME.copy-<pid>-XXXXXX": the copy in progress of NAME by that process.
constexpr std::string_view kCopyMark = ".copy-";

/// The process of a copy in progress named so, or 0 for any other name.
pid_t copyOwner(const std::string& name) {
  const size_t mark = name.rfind(kCopyMark);
  if (name.size() < 2 || name[0] != '.' || mark == std::string::npos || mark < 2) return 0;
  const size_t digits = mark + kCopyMark.size();
  const size_t dash = name.find('-', digits);
  if (dash == std::string::npos || dash == digits || dash - digits > 9 || name.size() - dash - 1 != 6) return 0;
  pid_t pid = 0;
  for (size_t i = digits; i < dash; ++i) {
    if (name[i] < '0' || name[i] > '9') return 0;
    pid = pid * 10 + (name[i] - '0');
  }
  return pid;
}

// Copies left half-written in a folder by a process that was killed take
// room on a diskette: the first copy into a folder removes them, once per
// folder and process.
void removeStaleCopies(const std::string& folder) {
  static std::mutex mutex;
  static std::set<std::string> cleaned;
  {
    std::lock_guard lock(mutex);
    if (!cleaned.insert(folder).second) return;
  }
  for (const auto& name : listHostFolder(folder)) {
    const pid_t owner = copyOwner(name);
    if (owner == 0 || processRuns(owner)) continue;
    const std::string host = joinHost(folder, name);
    struct stat st{};
    if (::lstat(host.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::unlink(host.c_str());
  }
}

}  // namespace

int copyHostFile(const std::string& from, const std::string& to, std::optional<uint64_t> maxBytes) {
  int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return errno;
  struct stat st{};
  if (::fstat(in, &st) != 0) {
    int error = errno;
    ::close(in);
    return error;
  }
  removeStaleCopies(hostParent(to));
  std::string temp = joinHost(hostParent(to), "." + hostBaseName(to) + std::string(kCopyMark) +
                                                  std::to_string(::getpid()) + "-XXXXXX");
  int out = ::mkostemp(temp.data(), O_CLOEXEC);
  if (out < 0) {
    int error = errno;
    ::close(in);
    return error;
  }
  int error = copyContents(in, out, maxBytes);
  faultPoint("copy-contents-written");
  if (!error && ::fchmod(out, st.st_mode & 07777) != 0) error = errno;
  if (!error) {
    copyAttributes(in, out);
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    if (::futimens(out, times) != 0) error = errno;
  }
  // The copy is on the medium before it takes the real name: a source is
  // marked as saved once its copy succeeded, and a diskette or stick may be
  // pulled as soon as the command ends.
  if (!error && ::fsync(out) != 0) error = errno;
  if (::close(out) != 0 && !error) error = errno;
  ::close(in);
  if (!error && ::rename(temp.c_str(), to.c_str()) != 0) error = errno;
  if (error) {
    ::unlink(temp.c_str());
    return error;
  }
  // And so is its name.
  const int folder = ::open(hostParent(to).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder >= 0) {
    if (::fsync(folder) != 0 && errno != EINVAL) error = errno;
    ::close(folder);
  }
  return error;
}

}  // namespace plat::posix
