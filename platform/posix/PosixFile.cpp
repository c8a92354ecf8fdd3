/*
 * Reads, writes and resizes one open host descriptor and, on a medium with a capacity, keeps the
 * account of room in step with the file's size. Growth is claimed before the host is asked for it,
 * and what the host then refuses is given back; shrinking releases room only after it succeeded.
 * Changes pass through markWritten, which acts once per open file. Failures answer -1 or false,
 * with lastError naming the Windows path.
 */
#include "platform/posix/PosixFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/posix/DosAttributes.h"
#include "platform/posix/HostFiles.h"

namespace plat::posix {

namespace {

class PosixFile final : public File {
 public:
  // Owns `fd` from here on: the destructor closes it unless close() already has.
  PosixFile(int fd, std::string path, bool truncated, std::optional<MediumLimit> medium)
      : fd_(fd), path_(std::move(path)), medium_(std::move(medium)) {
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
      // read may deliver less than asked, so the loop runs until `count` is filled or 0 marks the
      // end of the file. An error answers -1 even when earlier rounds already moved the position.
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
    if (count <= 0) return 0;
    // On a limited medium: the room this write adds to the file, claimed
    // first; a claim cut short cuts the write to what fits.
    Growth growth;
    int64_t allowed = count;
    if (medium_) {
      auto measured = growthOf(count);
      if (!measured) return -1;
      growth = *measured;
      if (growth.wanted > 0) {
        growth.granted = claimRoom(*medium_, growth.wanted);
        if (growth.granted < growth.wanted) {
          // Writing 30 bytes at 90 into a 100-byte file wants 20. With 5 granted, 15 bytes go out
          // and end at 105; with 0 granted, the 10 that only overwrite still do.
          allowed = count - static_cast<int64_t>(growth.wanted - growth.granted);
          // A grant can also fall short of the gap: 20 bytes at 150 in a 100-byte file want 70,
          // and 40 granted leave -10.
          if (allowed <= 0) {
            releaseRoom(*medium_, growth.granted);
            failDiskFull(*medium_, path_, growth.wanted);
            return -1;
          }
        }
      }
    }
    markWritten();
    const auto* in = static_cast<const char*>(buffer);
    int64_t done = 0;
    int error = 0;
    while (done < allowed) {
      ssize_t n = ::write(fd_, in + done, static_cast<size_t>(allowed - done));
      if (n < 0) {
        if (errno == EINTR) continue;
        error = errno;
        break;
      }
      done += n;
    }
    if (medium_ && done < allowed) {
      // The host refused the rest: its room is not taken.
      const uint64_t used = static_cast<uint64_t>(std::max<int64_t>(0, growth.at + done - growth.size));
      // With 20 granted but only 15 bytes written from 90 in a 100-byte file, 5 are used and 15 go
      // back.
      if (growth.granted > used) releaseRoom(*medium_, growth.granted - used);
    }
    if (error) {
      failErrno(error, path_, "cannot write");
      // A partial write answers its count although lastError holds the failure, so callers must
      // compare the answer with `count`.
      return done ? done : -1;
    }
    if (medium_ && done < count) failDiskFull(*medium_, path_, growth.wanted);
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
    int64_t before = 0;
    if (medium_) {
      before = this->size();
      if (before < 0) return false;
      if (size > before) {
        const uint64_t wanted = static_cast<uint64_t>(size - before);
        // Nothing is released on refusal, so a whole claim must leave no part taken.
        if (claimRoom(*medium_, wanted, true) < wanted) return failDiskFull(*medium_, path_, wanted);
      }
    }
    markWritten();
    if (::ftruncate(fd_, size) != 0) {
      // Kept aside because releaseRoom could overwrite errno.
      const int error = errno;
      if (medium_ && size > before) releaseRoom(*medium_, static_cast<uint64_t>(size - before));
      return failErrno(error, path_, "cannot truncate");
    }
    if (medium_ && size < before) releaseRoom(*medium_, static_cast<uint64_t>(before - size));
    return true;
  }

  void startWriteback() override {
    // Starts writing out the whole file's dirty pages without waiting for them. It is only a hint:
    // failure is ignored and nothing is promised to be on disk.
    if (fd_ >= 0) (void)::sync_file_range(fd_, 0, 0, SYNC_FILE_RANGE_WRITE);
  }

  bool close() override {
    if (fd_ < 0) return true;
    int result = ::close(fd_);
    // Forgotten even when close fails: Linux has freed the number by then, and closing it again
    // could hit a descriptor opened since.
    fd_ = -1;
    if (result != 0) return failErrno(errno, path_, "cannot close");
    return true;
  }

 private:
  // What a write of `count` bytes does to the file's size: the size before,
  // where the write starts, the bytes it adds (a write past the end adds the
  // gap too), and the room granted for them.
  struct Growth {
    int64_t size = 0, at = 0;
    uint64_t wanted = 0, granted = 0;
  };

  std::optional<Growth> growthOf(int64_t count) {
    struct stat st{};
    if (::fstat(fd_, &st) != 0) {
      failErrno(errno, path_, "cannot measure");
      return std::nullopt;
    }
    Growth growth;
    growth.size = st.st_size;
    growth.at = st.st_size;  // an appending file writes at its end
    // The position of an O_APPEND file says nothing about where its next write lands, so it is
    // asked only for the others.
    if ((::fcntl(fd_, F_GETFL) & O_APPEND) == 0) {
      growth.at = ::lseek(fd_, 0, SEEK_CUR);
      if (growth.at < 0) {
        failErrno(errno, path_, "cannot tell the position in");
        return std::nullopt;
      }
    }
    growth.wanted = static_cast<uint64_t>(std::max<int64_t>(0, growth.at + count - growth.size));
    return growth;
  }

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
  std::optional<MediumLimit> medium_;
  bool written_ = false;
};

}  // namespace

std::unique_ptr<File> makePosixFile(int fd, std::string windowsPath, bool truncated,
                                    std::optional<MediumLimit> medium) {
  return std::make_unique<PosixFile>(fd, std::move(windowsPath), truncated, std::move(medium));
}

}  // namespace plat::posix
