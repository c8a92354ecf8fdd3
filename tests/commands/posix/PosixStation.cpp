// The scenario station on POSIX: drives C: and A: are folders of the
// temporary folder in this process's drive table, the trash is the
// freedesktop trash below the station's own XDG_DATA_HOME.
#include <filesystem>

#include "ScenarioRunner.h"
#include "platform/posix/PosixPlatform.h"
#include "support/DriveTable.h"
#include "support/Succeeded.h"

namespace scenarios {

namespace fsys = std::filesystem;

std::string Station::host(const std::string& relativeHost) const { return (tmp.path() / relativeHost).string(); }

void Station::write(const std::string& relativeHost, const std::string& bytes) { tmp.write(relativeHost, bytes); }

void Station::make(const std::string& relativeHost) { tmp.make(relativeHost); }

void Station::limitDiskette(uint64_t bytes) {
  ASSERT_TRUE(testing_support::succeeded(plat::posix::setDrives(
      {{'C', host("c"), plat::DRIVE_FIXED, {}}, {'A', host("a"), plat::DRIVE_REMOVABLE, bytes}})));
}

std::vector<std::string> Station::trashed() const {
  std::vector<std::string> names;
  std::error_code ec;
  for (fsys::directory_iterator it(fsys::path(ports.trash()) / "files", ec), end; !ec && it != end; it.increment(ec))
    names.push_back(it->path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

std::string Station::trashedFrom(const std::string& name) const {
  const std::string info = testing_support::readHostFile(fsys::path(ports.trash()) / "info" / (name + ".trashinfo"));
  const size_t at = info.find("\nPath=");
  if (at == std::string::npos) return {};
  const size_t from = at + 6;
  return info.substr(from, info.find('\n', from) - from);
}

std::string Station::configFolder() const { return (tmp.path() / "config").string(); }

void Station::shareDrives() {
  testing_support::DriveTable table;
  for (const auto& drive : plat::posix::drives()) table.add(drive.letter, drive.hostPath, drive.type, drive.capacity);
  table.writeInto(tmp.path() / "config");
}

}  // namespace scenarios
