// Reading a file back from the medium it was written to, so that what is
// compared with the source is what the disk holds, not what the program
// just wrote into the page cache.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace plat::posix {

/// Size and CRC-32 of a host file as read from its medium.
struct HostContent {
  int64_t size = 0;
  uint32_t crc32 = 0;
};

/// Flushes the file's written pages to the device (fsync), asks the kernel
/// to drop its cached pages (posix_fadvise POSIX_FADV_DONTNEED), then reads
/// it whole. Answers 0 or the errno of the failure; a file that changed size
/// while it was read answers EAGAIN (its figures describe nothing stable).
int readBackHostFile(const std::string& host, HostContent& content);

/// The same for several files at once: each file system holding them is
/// flushed once (syncfs: one journal commit and one device cache flush for
/// all, where a flush per file pays both each time), then every file's
/// pages are dropped and it is read whole. Answers an errno (0 when read)
/// per file, in the order given.
std::vector<int> readBackHostFiles(const std::vector<std::string>& hosts, std::vector<HostContent>& contents);

}  // namespace plat::posix
