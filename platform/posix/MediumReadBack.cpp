#include "platform/posix/MediumReadBack.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <vector>

namespace plat::posix {

int readBackHostFile(const std::string& host, HostContent& content) {
  const int fd = ::open(host.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno;
  auto closeWith = [fd](int error) {
    ::close(fd);
    return error;
  };
  struct stat st{};
  if (::fstat(fd, &st) != 0) return closeWith(errno);
  if (!S_ISREG(st.st_mode)) return closeWith(EISDIR);
  // Dirty pages cannot be dropped: the flush comes first. A file system that
  // cannot flush (EINVAL: a pipe-like or special one) is read as it is.
  if (::fsync(fd) != 0 && errno != EINVAL && errno != EROFS) return closeWith(errno);
  (void)::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);

  std::vector<unsigned char> buffer(1 << 16);
  uLong crc = ::crc32(0L, Z_NULL, 0);
  int64_t total = 0;
  for (;;) {
    const ssize_t n = ::read(fd, buffer.data(), buffer.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return closeWith(errno);
    }
    if (n == 0) break;
    crc = ::crc32(crc, buffer.data(), static_cast<uInt>(n));
    total += n;
  }
  struct stat after{};
  if (::fstat(fd, &after) != 0) return closeWith(errno);
  if (after.st_size != total) return closeWith(EAGAIN);
  content.size = total;
  content.crc32 = static_cast<uint32_t>(crc);
  return closeWith(0);
}

}  // namespace plat::posix
