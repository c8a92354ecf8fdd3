// The process's working folder, put back when a test is done with it. The
// POSIX ports take the current drive and folder from it, so a test that
// leaves it in its temporary folder, removed afterwards, makes every later
// test of the same program start on no drive.
#pragma once

#include <filesystem>
#include <system_error>

namespace testing_support {

class WorkingFolder {
 public:
  /// Remembers the working folder of the moment.
  WorkingFolder() : saved_(std::filesystem::current_path()) {}
  /// Remembers the working folder and moves to `folder`.
  explicit WorkingFolder(const std::filesystem::path& folder) : WorkingFolder() {
    std::filesystem::current_path(folder);
  }
  ~WorkingFolder() {
    std::error_code ignored;  // a destructor has nobody to tell
    std::filesystem::current_path(saved_, ignored);
  }
  WorkingFolder(const WorkingFolder&) = delete;
  WorkingFolder& operator=(const WorkingFolder&) = delete;

 private:
  std::filesystem::path saved_;
};

}  // namespace testing_support
