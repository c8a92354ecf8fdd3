// One read of a host file's content giving what a saved mark is checked
// against: its size, CRC-32 (ZIP's) and a 64-bit digest (XXH3 of the
// content, seeded with the file's name so that it binds the two), together
// with the file's status. The modification time and size are taken before
// and after the read, so a file written meanwhile is reported as changing
// rather than described by a mixture of its old and new bytes.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <functional>
#include <string>

namespace plat::posix {

struct ContentReading {
  enum class Outcome { Read, Failed, Changing, NotAFile };
  Outcome outcome = Outcome::Failed;
  int error = 0;  // errno when Failed
  struct stat status {};  // the file's status after the read
  int64_t size = 0;       // bytes read
  uint32_t crc32 = 0;
  uint64_t digest = 0;
};

/// Reads the open file `fd` from its position to its end (a read broken by
/// a signal is retried): its size and CRC-32 (ZIP's), each chunk also handed
/// to `chunk` when given. Answers 0 or the errno of the failed read.
int readWithCrc(int fd, int64_t& size, uint32_t& crc32,
                const std::function<void(const unsigned char* data, size_t count)>& chunk = {});

/// `afterChunk`, when given, runs after each chunk read (tests write to the
/// file there, as another program might).
ContentReading readContent(const std::string& host, const std::function<void()>& afterChunk = {});

}  // namespace plat::posix
