#include "support/TmpfsMount.h"

#include <sys/mount.h>

#include <cerrno>
#include <cstring>

namespace testing_support {

TmpfsMount::TmpfsMount(const std::filesystem::path& mountPoint) : path_(mountPoint) {
  std::error_code ec;
  std::filesystem::create_directories(path_, ec);
  if (::mount("tmpfs", path_.c_str(), "tmpfs", 0, "size=256m,mode=1777") == 0) {
    mounted_ = true;
    return;
  }
  failure_ = "cannot mount a tmpfs on " + path_.string() + " (" + std::strerror(errno) +
             "; run as root to test a temporary folder on another file system)";
}

TmpfsMount::~TmpfsMount() {
  if (mounted_) ::umount2(path_.c_str(), MNT_DETACH);
}

}  // namespace testing_support
