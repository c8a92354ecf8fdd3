/*
 * Each guard makes its change in the constructor, records whether it took, and in the destructor
 * undoes only a change that was recorded. A refusal throws nothing and leaves its reason in
 * failure(), so set() or dropped() has to be asked before a test relies on the change.
 */
#include "support/FileRights.h"

#include <fcntl.h>
#include <linux/capability.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace testing_support {

namespace {

bool changeImmutable(const std::filesystem::path& file, bool on, std::string& failure) {
  // Read-only, because an immutable file refuses to be opened for writing and the destructor must
  // open it again to clear the flag. O_NONBLOCK keeps a FIFO from blocking the open.
  const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  int flags = 0;
  bool done = fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  if (done) {
    // FS_IOC_SETFLAGS replaces the whole set, so the file's other flags are carried over from the
    // read above.
    flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  }
  // The text is built before close(), which may overwrite errno.
  if (!done) failure = "cannot change the immutable flag of " + file.string() + " (" + std::strerror(errno) + ")";
  if (fd >= 0) ::close(fd);
  return done;
}

// Version 3 of the interface moves two structures: capabilities 0 to 31 in data[0], the higher
// ones in data[1].
bool capabilities(__user_cap_data_struct (&data)[2], bool set) {
  __user_cap_header_struct header{};
  header.version = _LINUX_CAPABILITY_VERSION_3;
  header.pid = 0;  // this thread
  return ::syscall(set ? SYS_capset : SYS_capget, &header, data) == 0;
}

constexpr unsigned kModeRights = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);

}  // namespace

ImmutableFile::ImmutableFile(std::filesystem::path file) : file_(std::move(file)) {
  set_ = changeImmutable(file_, true, failure_);
}

ImmutableFile::~ImmutableFile() {
  std::string ignored;
  if (set_) changeImmutable(file_, false, ignored);
}

WithoutOverridingModes::WithoutOverridingModes() {
  __user_cap_data_struct data[2]{};
  if (!capabilities(data, false)) {
    failure_ = std::string("cannot read this thread's capabilities (") + std::strerror(errno) + ")";
    return;
  }
  effective_[0] = data[0].effective;
  effective_[1] = data[1].effective;
  // Only the effective set shrinks. The permitted set keeps both rights, which is what lets the
  // destructor raise them again.
  data[0].effective &= ~kModeRights;
  if (!capabilities(data, true)) {
    failure_ = std::string("cannot drop this thread's capabilities (") + std::strerror(errno) + ")";
    return;
  }
  dropped_ = true;
}

WithoutOverridingModes::~WithoutOverridingModes() {
  if (!dropped_) return;
  __user_cap_data_struct data[2]{};
  if (!capabilities(data, false)) return;
  data[0].effective = effective_[0];
  data[1].effective = effective_[1];
  (void)capabilities(data, true);
}

}  // namespace testing_support
