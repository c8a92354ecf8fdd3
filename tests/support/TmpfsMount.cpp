/*
 * Mounts a file system for the lifetime of an object and keeps the reason as text when the mount
 * fails, so that the caller can decide what to do without catching an exception.
 */
#include "support/TmpfsMount.h"

#include <sys/mount.h>

#include <cerrno>
#include <cstring>

namespace testing_support {

TmpfsMount::TmpfsMount(const std::filesystem::path& mountPoint, const char* type, const char* size) : path_(mountPoint) {
  std::error_code ec;
  std::filesystem::create_directories(path_, ec);
  const bool tmpfs = std::strcmp(type, "tmpfs") == 0;
  // The size option is passed for tmpfs alone; for another type `size` is ignored.
  const std::string options = tmpfs ? std::string("size=") + size + ",mode=1777" : "mode=1777";
  if (::mount(type, path_.c_str(), type, 0, options.c_str()) == 0) {
    mounted_ = true;
    return;
  }
  failure_ = std::string("cannot mount a ") + type + " on " + path_.string() + " (" + std::strerror(errno) +
             "; run as root to test a folder on another file system)";
}

TmpfsMount::~TmpfsMount() {
  // MNT_DETACH takes the mount out of the tree at once, even when a file on it is still open.
  if (mounted_) ::umount2(path_.c_str(), MNT_DETACH);
}

}  // namespace testing_support
