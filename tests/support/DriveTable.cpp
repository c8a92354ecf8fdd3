#include "support/DriveTable.h"

#include <fstream>
#include <stdexcept>

namespace testing_support {

namespace {

// The Type names of DRIVES.INI.
const char* typeName(unsigned type) {
  switch (type) {
    case plat::DRIVE_FIXED: return "fixed";
    case plat::DRIVE_REMOVABLE: return "removable";
    case plat::DRIVE_REMOTE: return "network";
    case plat::DRIVE_CDROM: return "cdrom";
    case plat::DRIVE_RAMDISK: return "ramdisk";
  }
  throw std::invalid_argument("no DRIVES.INI name for drive type " + std::to_string(type));
}

}  // namespace

DriveTable& DriveTable::add(char letter, const std::filesystem::path& hostPath, unsigned type,
                            std::optional<uint64_t> capacity) {
  drives_.push_back({letter, hostPath.string(), type, capacity});
  return *this;
}

plat::Status DriveTable::install() const { return plat::posix::setDrives(drives_); }

std::string DriveTable::ini() const {
  std::string text;
  for (const auto& drive : drives_) {
    text += std::string("[") + drive.letter + ":]\nPath=" + drive.hostPath + "\nType=" + typeName(drive.type) + "\n";
    if (drive.capacity) text += "Capacity=" + std::to_string(*drive.capacity) + "\n";
  }
  return text;
}

void DriveTable::writeInto(const std::filesystem::path& configFolder) const {
  std::filesystem::create_directories(configFolder);
  std::ofstream out(configFolder / "DRIVES.INI", std::ios::binary | std::ios::trunc);
  out << ini();
  if (!out) throw std::runtime_error("cannot write " + (configFolder / "DRIVES.INI").string());
}

}  // namespace testing_support
