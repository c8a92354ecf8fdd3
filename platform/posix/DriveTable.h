// The process-wide drive table and current folder.
//
// One instance per process, shared by the program and the engine module
// (which resolves names from worker threads), so every access is guarded by
// a mutex and answers copies.
#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/posix/PosixPlatform.h"

namespace plat::posix {

class DriveTable {
 public:
  static DriveTable& instance();

  std::vector<DriveEntry> entries() const;
  std::optional<DriveEntry> entry(char letter) const;
  void setEntries(std::vector<DriveEntry> entries);
  /// Re-points a drive's host folder; false when the letter is unknown.
  bool setHostPath(char letter, const std::string& hostPath);

  /// The current folder as a full Windows path ("C:\" for a root).
  std::string currentDir() const;
  void setCurrentDir(std::string windowsPath);

  std::string configDir() const;
  void setConfigDir(std::string hostPath);

 private:
  DriveTable();
  mutable std::mutex mutex_;
  std::vector<DriveEntry> entries_;
  std::string currentDir_;
  std::string configDir_;
};

/// Upper-cased drive letter, or 0 when `c` is not a Latin letter.
char driveLetterOf(char c);

/// The Windows path of a host path through the longest drive folder that
/// contains it ("" when it lies on no drive). The host path is made
/// canonical when it exists, so symbolic links in drive folders agree.
std::string windowsPathOfHost(const std::vector<DriveEntry>& drives, const std::string& host);

}  // namespace plat::posix
