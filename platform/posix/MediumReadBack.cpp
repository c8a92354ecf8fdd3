#include "platform/posix/MediumReadBack.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <map>

#include "platform/posix/ContentReading.h"

namespace plat::posix {

namespace {

enum class Flush {
  File,        // flushed here, then dropped from the cache
  Prefetched,  // flushed with its file system, dropped, and asked for anew from the device
};

int readBack(const std::string& host, HostContent& content, Flush flush) {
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
  if (flush == Flush::File) {
    if (::fsync(fd) != 0 && errno != EINVAL && errno != EROFS) return closeWith(errno);
    (void)::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
  }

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

}  // namespace

int readBackHostFile(const std::string& host, HostContent& content) { return readBack(host, content, Flush::File); }

std::vector<int> readBackHostFiles(const std::vector<std::string>& hosts, std::vector<HostContent>& contents) {
  std::vector<int> errors(hosts.size(), 0);
  contents.assign(hosts.size(), HostContent{});
  // A flush of the whole file system pays only for several files: one file
  // is flushed by itself, without writing out what others left dirty.
  if (hosts.size() == 1) {
    errors[0] = readBack(hosts[0], contents[0], Flush::File);
    return errors;
  }
  // One flush per file system; where it fails (a write that did not reach
  // the device), each of its files is flushed by itself, so that the error
  // lands on the file it belongs to.
  std::map<dev_t, bool> flushedWhole;
  std::vector<dev_t> devices(hosts.size(), 0);
  for (size_t i = 0; i < hosts.size(); ++i) {
    const int fd = ::open(hosts[i].c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
      errors[i] = errno;
      continue;
    }
    struct stat st{};
    if (::fstat(fd, &st) == 0) {
      devices[i] = st.st_dev;
      if (!flushedWhole.count(st.st_dev)) flushedWhole[st.st_dev] = ::syncfs(fd) == 0;
    }
    ::close(fd);
  }
  // Every flushed file's pages dropped and asked for from the device at
  // once, so that the device reads ahead while the files are summed.
  for (size_t i = 0; i < hosts.size(); ++i) {
    if (errors[i] != 0 || !flushedWhole[devices[i]]) continue;
    const int fd = ::open(hosts[i].c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
      errors[i] = errno;
      continue;
    }
    // Pages written since the flush (none, as a rule) go out without
    // another journal commit, so that they can be dropped too.
    (void)::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER);
    (void)::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    (void)::posix_fadvise(fd, 0, 0, POSIX_FADV_WILLNEED);
    ::close(fd);
  }
  for (size_t i = 0; i < hosts.size(); ++i)
    if (errors[i] == 0)
      errors[i] = readBack(hosts[i], contents[i], flushedWhole[devices[i]] ? Flush::Prefetched : Flush::File);
  return errors;
}

}  // namespace plat::posix
