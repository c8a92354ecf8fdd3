#include "platform/posix/PosixFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/posix/DosAttributes.h"
#include "platform/posix/HostFiles.h"

namespace plat::posix {

namespace {

class PosixFile final : public File {
 public:
  PosixFile(int fd, std::string path, bool truncated) : fd_(fd), path_(std::move(path)) {
    if (truncated) markWritten();
  }
  ~PosixFile() override {
    if (fd_ >= 0) ::close(fd_);
  }

  int64_t read(void* buffer, int64_t count) override {
    if (!usable()) return -1;
    auto* out = static_cast<char*>(buffer);
    int64_t done = 0;
    while (done < count) {
      ssize_t n = ::read(fd_, out + done, static_cast<size_t>(count - done));
      if (n < 0) {
        if (errno == EINTR) continue;
        failErrno(errno, path_, "cannot read");
        return -1;
      }
      if (n == 0) break;
      done += n;
    }
    return done;
  }

  int64_t write(const void* buffer, int64_t count) override {
    if (!usable()) return -1;
    markWritten();
    const auto* in = static_cast<const char*>(buffer);
    int64_t done = 0;
    while (done < count) {
      ssize_t n = ::write(fd_, in + done, static_cast<size_t>(count - done));
      if (n < 0) {
        if (errno == EINTR) continue;
        failErrno(errno, path_, "cannot write");
        return done ? done : -1;
      }
      done += n;
    }
    return done;
  }

  bool seek(int64_t offset) override {
    if (!usable()) return false;
    if (::lseek(fd_, offset, SEEK_SET) < 0) return failErrno(errno, path_, "cannot seek in");
    return true;
  }

  int64_t position() override {
    if (!usable()) return -1;
    off_t at = ::lseek(fd_, 0, SEEK_CUR);
    if (at < 0) failErrno(errno, path_, "cannot tell the position in");
    return at;
  }

  int64_t size() override {
    if (!usable()) return -1;
    struct stat st{};
    if (::fstat(fd_, &st) != 0) {
      failErrno(errno, path_, "cannot measure");
      return -1;
    }
    return st.st_size;
  }

  bool truncate(int64_t size) override {
    if (!usable()) return false;
    markWritten();
    if (::ftruncate(fd_, size) != 0) return failErrno(errno, path_, "cannot truncate");
    return true;
  }

  bool close() override {
    if (fd_ < 0) return true;
    int result = ::close(fd_);
    fd_ = -1;
    if (result != 0) return failErrno(errno, path_, "cannot close");
    return true;
  }

 private:
  bool usable() {
    if (fd_ >= 0) return true;
    return fail(EBADF, path_, "file \"" + path_ + "\" is closed");
  }
  void markWritten() {
    if (written_) return;
    written_ = true;
    noteWritten(fd_);
  }

  int fd_;
  std::string path_;
  bool written_ = false;
};

}  // namespace

std::unique_ptr<File> makePosixFile(int fd, std::string windowsPath, bool truncated) {
  return std::make_unique<PosixFile>(fd, std::move(windowsPath), truncated);
}

}  // namespace plat::posix
