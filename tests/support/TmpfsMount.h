// A tmpfs mounted for one test, so that a folder lies on another file
// system than the station (as /tmp does on many machines), or a ramfs, a
// file system that keeps no extended attributes. Mounting needs root;
// without it the test is skipped with the reason.
#pragma once

#include <filesystem>
#include <string>

namespace testing_support {

class TmpfsMount {
 public:
  /// Mounts a tmpfs of `size` (or a file system of `type`, "ramfs") on
  /// `mountPoint` (created when missing).
  explicit TmpfsMount(const std::filesystem::path& mountPoint, const char* type = "tmpfs", const char* size = "256m");
  ~TmpfsMount();
  TmpfsMount(const TmpfsMount&) = delete;
  TmpfsMount& operator=(const TmpfsMount&) = delete;

  bool mounted() const { return mounted_; }
  /// Why the mount failed ("" when mounted).
  const std::string& failure() const { return failure_; }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
  bool mounted_ = false;
  std::string failure_;
};

}  // namespace testing_support
