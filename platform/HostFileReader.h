// A file read by its host path, for the engine's workers: the file's
// Windows name was resolved on the calling thread (FileSystem::hostPath),
// so the reads need neither the drive table nor the ports and may run on
// any thread (one reader per thread).
//
// Other programs may keep the file open, even for writing, while it is
// read. Failures never touch lastError: error() answers the errno value
// (PlatformError's codes) of the open, read or size that failed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace plat {

class HostFileReader {
 public:
  /// Opens the file for reading; ok() tells whether it opened. A folder
  /// does not open (EISDIR).
  explicit HostFileReader(const std::string& hostPath);
  ~HostFileReader();
  HostFileReader(const HostFileReader&) = delete;
  HostFileReader& operator=(const HostFileReader&) = delete;

  bool ok() const { return error_ == 0; }
  /// The errno value of the most recent failure, 0 while none failed.
  int error() const { return error_; }
  /// Reads until `count` bytes or the end of the file: the number read
  /// (fewer only at the end), -1 on error.
  int64_t read(void* buffer, size_t count);
  /// The file's size in bytes now, -1 on error.
  int64_t size();

 private:
  intptr_t handle_;  // the host's descriptor or handle; -1 when not open
  int error_ = 0;
};

}  // namespace plat
