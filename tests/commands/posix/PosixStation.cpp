// The scenario station on POSIX: drives C: and A: are folders of the
// temporary folder in this process's drive table, the trash is the
// freedesktop trash below the station's own XDG_DATA_HOME.
#include <filesystem>

#include "ScenarioRunner.h"
#include "platform/posix/PosixPlatform.h"
#include "support/DriveTable.h"
#include "support/Subprocess.h"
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

namespace {

testing_support::ProcessResult runHostProgram(std::vector<std::string> argv) {
  testing_support::ProcessRequest request;
  request.argv = std::move(argv);
  return testing_support::runProcess(request);
}

}  // namespace

std::vector<std::string> Station::archiveEntries(const std::string& relativeHost) const {
  const std::string archive = host(relativeHost);
  if (!fsys::is_regular_file(archive)) {
    ADD_FAILURE() << "no archive " << archive;
    return {};
  }
  const auto tested = runHostProgram({"unzip", "-tqq", archive});
  if (tested.status != 0) {
    ADD_FAILURE() << "unzip -t " << archive << " (status " << tested.status << "):\n" << tested.out << tested.err;
    return {};
  }
  const auto listed = runHostProgram({"zipinfo", "-1", archive});
  EXPECT_EQ(listed.status, 0) << "zipinfo -1 " << archive << ":\n" << listed.err;
  return testing_support::linesOf(listed.out);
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
