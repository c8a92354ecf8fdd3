#include "platform/posix/MediumReadBack.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/posix/ContentReading.h"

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

  int64_t total = 0;
  uint32_t crc = 0;
  if (const int error = readWithCrc(fd, total, crc)) return closeWith(error);
  struct stat after{};
  if (::fstat(fd, &after) != 0) return closeWith(errno);
  if (after.st_size != total) return closeWith(EAGAIN);
  content.size = total;
  content.crc32 = crc;
  return closeWith(0);
}

}  // namespace plat::posix
