/*
 * Reads a regular file once, feeding each chunk to the CRC and to the digest, and accepts the
 * result only if the status before the read, the status after it and the status found through the
 * name agree. readContent owns the descriptor and the hash state, while readWithCrc holds the bare
 * read loop and leaves the descriptor open for its caller.
 */
#include "platform/posix/ContentReading.h"

#include <fcntl.h>
#include <unistd.h>
#include <libdeflate.h>
#include <xxhash.h>

#include <cerrno>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/posix/HostFiles.h"

namespace plat::posix {

namespace {

constexpr size_t kChunk = 1 << 18;

struct FdCloser {
  int fd;
  ~FdCloser() { ::close(fd); }
};

struct StateFree {
  void operator()(XXH3_state_t* state) const { XXH3_freeState(state); }
};

// Inode and device are compared too, so another file moved under the same name is noticed even
// when its time and size are equal.
bool sameTimeAndSize(const struct stat& a, const struct stat& b) {
  return mtimeNs(a) == mtimeNs(b) && a.st_size == b.st_size && a.st_ino == b.st_ino && a.st_dev == b.st_dev;
}

}  // namespace

int readWithCrc(int fd, int64_t& size, uint32_t& crc32,
                const std::function<void(const unsigned char* data, size_t count)>& chunk) {
  uint32_t crc = 0;
  size = 0;
  std::vector<unsigned char> buffer(kChunk);
  for (;;) {
    const ssize_t got = ::read(fd, buffer.data(), buffer.size());
    if (got < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (got == 0) break;
    // The CRC so far goes back in as the start value, which makes the result independent of how
    // read() splits the file; an empty file gives 0.
    crc = libdeflate_crc32(crc, buffer.data(), static_cast<size_t>(got));
    size += got;
    if (chunk) chunk(buffer.data(), static_cast<size_t>(got));
  }
  crc32 = crc;
  return 0;
}

ContentReading readContent(const std::string& host, const std::function<void()>& afterChunk) {
  ContentReading reading;
  // errno is passed in as a value before closer runs, so the close cannot overwrite the error that
  // is reported.
  auto failed = [&](int error) {
    reading.outcome = ContentReading::Outcome::Failed;
    reading.error = error;
    return reading;
  };
  const int fd = ::open(host.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return failed(errno);
  FdCloser closer{fd};
  struct stat before{};
  if (::fstat(fd, &before) != 0) return failed(errno);
  if (!S_ISREG(before.st_mode)) {
    reading.outcome = ContentReading::Outcome::NotAFile;
    return reading;
  }
  // The digest is seeded with the file's own name: a mark claims that the
  // file under this name is saved, so a file renamed after its save (no copy
  // carries the new name) no longer matches its mark.
  const size_t slash = host.find_last_of('/');
  // For "/data/a.zip" the seed comes from "a.zip" alone: moving the file to another folder keeps
  // its digest, renaming it does not.
  const std::string_view name = slash == std::string::npos ? std::string_view(host)
                                                           : std::string_view(host).substr(slash + 1);
  std::unique_ptr<XXH3_state_t, StateFree> state(XXH3_createState());
  if (!state || XXH3_64bits_reset_withSeed(state.get(), XXH3_64bits(name.data(), name.size())) != XXH_OK)
    return failed(ENOMEM);
  uint32_t crc = 0;
  if (const int error = readWithCrc(fd, reading.size, crc, [&](const unsigned char* data, size_t count) {
        (void)XXH3_64bits_update(state.get(), data, count);
        if (afterChunk) afterChunk();
      }))
    return failed(error);
  // The name must still lead to the file read, unchanged.
  struct stat after{}, named{};
  if (::fstat(fd, &after) != 0) return failed(errno);
  if (::stat(host.c_str(), &named) != 0) return failed(errno);
  // If 10 bytes are appended during the read, the sizes in before and after differ and the outcome
  // is Changing. The count of bytes read must also equal the final size, since the status handed
  // out has to describe exactly the bytes that were hashed.
  if (!sameTimeAndSize(before, after) || !sameTimeAndSize(after, named) || reading.size != after.st_size) {
    reading.outcome = ContentReading::Outcome::Changing;
    return reading;
  }
  reading.outcome = ContentReading::Outcome::Read;
  reading.status = after;
  reading.crc32 = crc;
  reading.digest = XXH3_64bits_digest(state.get());
  return reading;
}

}  // namespace plat::posix
