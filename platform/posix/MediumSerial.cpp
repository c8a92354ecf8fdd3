#include "platform/posix/MediumSerial.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>

#include <cerrno>

namespace plat::posix {

namespace {

/// FNV-1a over the bytes of 64-bit values, least significant first, so
/// that the serial does not depend on the machine's byte order.
class SerialFold {
 public:
  void add(uint64_t value) {
    for (int i = 0; i < 8; ++i) {
      hash_ ^= (value >> (8 * i)) & 0xFF;
      hash_ *= 1099511628211ull;
    }
  }
  uint32_t serial() const { return static_cast<uint32_t>(hash_ ^ (hash_ >> 32)); }

 private:
  uint64_t hash_ = 14695981039346656037ull;
};

}  // namespace

int mediumSerial(const std::string& hostFolder, uint32_t& serial) {
  struct statx folder{};
  if (::statx(AT_FDCWD, hostFolder.c_str(), 0, STATX_INO | STATX_TYPE | STATX_BTIME, &folder) != 0) return errno;
  if (!S_ISDIR(folder.stx_mode)) return ENOTDIR;
  struct statvfs fileSystem{};
  if (::statvfs(hostFolder.c_str(), &fileSystem) != 0) return errno;
  SerialFold fold;
  fold.add(fileSystem.f_fsid);
  fold.add(folder.stx_ino);
  if (folder.stx_mask & STATX_BTIME) {
    fold.add(static_cast<uint64_t>(folder.stx_btime.tv_sec));
    fold.add(folder.stx_btime.tv_nsec);
  }
  serial = fold.serial();
  return 0;
}

}  // namespace plat::posix
