/*
 * Reads a host file through one descriptor, opened by the constructor and closed by the
 * destructor; failures go into error_ as errno values while the methods answer -1.
 */
#include "platform/HostFileReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace plat {

HostFileReader::HostFileReader(const std::string& hostPath)
    : handle_(::open(hostPath.c_str(), O_RDONLY | O_CLOEXEC)) {
  if (handle_ < 0) {
    error_ = errno;
    return;
  }
  struct stat st {};
  // A read-only open succeeds on a folder, so one is turned away here as EISDIR.
  if (::fstat(int(handle_), &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(int(handle_));
    handle_ = -1;
    error_ = EISDIR;
  }
}

HostFileReader::~HostFileReader() {
  if (handle_ >= 0) ::close(int(handle_));
}

int64_t HostFileReader::read(void* buffer, size_t count) {
  size_t done = 0;
  while (done < count) {
    // One call may return fewer bytes than asked; the loop makes a short total mean end of file.
    ssize_t n = ::read(int(handle_), static_cast<char*>(buffer) + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error_ = errno;
      return -1;
    }
    if (n == 0) break;
    done += size_t(n);
  }
  return int64_t(done);
}

int64_t HostFileReader::size() {
  struct stat st {};
  if (::fstat(int(handle_), &st) != 0) {
    error_ = errno;
    return -1;
  }
  return int64_t(st.st_size);
}

}  // namespace plat
