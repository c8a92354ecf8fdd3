// The drive table of a test's station, said once: installed in this process
// (plat::posix::setDrives) or written as DRIVES.INI for a program the test
// starts. Drives keep the order they are added in.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/posix/PosixPlatform.h"

namespace testing_support {

class DriveTable {
 public:
  /// A drive of type `type` (plat::DRIVE_*) on the host folder `hostPath`:
  /// an absolute path, or, for DRIVES.INI only, one relative to the
  /// configuration folder. `capacity` is the medium's size in bytes.
  DriveTable& add(char letter, const std::filesystem::path& hostPath, unsigned type,
                  std::optional<uint64_t> capacity = std::nullopt);
  DriveTable& fixed(char letter, const std::filesystem::path& hostPath) {
    return add(letter, hostPath, plat::DRIVE_FIXED);
  }
  DriveTable& removable(char letter, const std::filesystem::path& hostPath,
                        std::optional<uint64_t> capacity = std::nullopt) {
    return add(letter, hostPath, plat::DRIVE_REMOVABLE, capacity);
  }

  /// Makes this the drive table of this process.
  plat::Status install() const;
  /// The text of DRIVES.INI: a section per drive with Path, Type and, when
  /// set, Capacity.
  std::string ini() const;
  /// Writes DRIVES.INI into the configuration folder `configFolder`.
  void writeInto(const std::filesystem::path& configFolder) const;

  const std::vector<plat::posix::DriveEntry>& entries() const { return drives_; }

 private:
  std::vector<plat::posix::DriveEntry> drives_;
};

}  // namespace testing_support
