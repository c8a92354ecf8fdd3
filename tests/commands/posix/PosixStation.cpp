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
  // Both drives are set together, C: with no capacity named and A: with the given one. ASSERT_TRUE
  // leaves only this function on failure, so the caller still runs on.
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

// Tests the archive before listing it, so names come back only from one that unzip could read
// through. A missing or failing archive records a test failure and gives an empty list.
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

void Station::spareDiskettes(int count) {
  // Numbering starts at 2, the folder a being the first diskette: a count of 2 makes disk2 and
  // disk3.
  for (int n = 2; n <= count + 1; ++n) make("disk" + std::to_string(n));
}

std::string Station::labelOf(const std::string& relativeHost) const {
  std::string label = testing_support::readHostFile(fsys::path(host(relativeHost)) / ".windows-label");
  while (!label.empty() && (label.back() == '\n' || label.back() == '\r')) label.pop_back();
  return label;
}

// The volumes must come in set order, the last one last, because their place in the list alone
// decides the name each copy gets.
std::vector<std::string> Station::spannedSetEntries(const std::vector<std::string>& volumes) {
  // 7-Zip finds a split archive's parts by their names beside its last one.
  const fsys::path set = tmp.make("spanned-set");
  for (size_t i = 0; i < volumes.size(); ++i) {
    const std::string number = std::to_string(i + 1);
    // Three volumes become set.z01, set.z02 and set.zip. The bool serves as a length: one zero
    // before a single digit, none from 10 on.
    const std::string part = i + 1 == volumes.size() ? "zip" : "z" + std::string(number.size() < 2, '0') + number;
    const fsys::path copy = set / ("set." + part);
    fsys::copy_file(host(volumes[i]), copy, fsys::copy_options::overwrite_existing);
  }
  // 7zz of Debian's 7zip, else 7z of p7zip (127: no such program).
  std::string sevenZip = "7zz";
  testing_support::ProcessResult tested = runHostProgram({sevenZip, "t", (set / "set.zip").string()});
  if (tested.status == 127) {
    sevenZip = "7z";
    tested = runHostProgram({sevenZip, "t", (set / "set.zip").string()});
  }
  if (tested.status != 0 || tested.out.find("Everything is Ok") == std::string::npos) {
    ADD_FAILURE() << sevenZip << " t of the spanned set (status " << tested.status << "):\n" << tested.out
                  << tested.err;
    return {};
  }
  // The technical listing: one "Path = " line per entry after the set's own.
  const auto listed = runHostProgram({sevenZip, "l", "-slt", (set / "set.zip").string()});
  std::vector<std::string> names;
  bool entries = false;
  for (const std::string& text : testing_support::linesOf(listed.out)) {
    // The dashes end the block about the set itself, whose own Path line must not count as an
    // entry.
    if (text == "----------") entries = true;
    if (entries && text.rfind("Path = ", 0) == 0) names.push_back(text.substr(7));
  }
  return names;
}

std::vector<std::string> Station::trashed() const {
  std::vector<std::string> names;
  std::error_code ec;
  // With the error code a trash folder that does not exist yet gives an empty list instead of an
  // exception.
  for (fsys::directory_iterator it(fsys::path(ports.trash()) / "files", ec), end; !ec && it != end; it.increment(ec))
    names.push_back(it->path().filename().string());
  // Directory order is unspecified; sorting lets callers compare the whole list.
  std::sort(names.begin(), names.end());
  return names;
}

std::string Station::trashedFrom(const std::string& name) const {
  const std::string info = testing_support::readHostFile(fsys::path(ports.trash()) / "info" / (name + ".trashinfo"));
  // The newline in front ties the key to the start of a line. In "[Trash Info]\nPath=/x/a\n" it is
  // found at 12, and the value starts 6 further on, at 18. The value is returned as written, its
  // escapes not decoded.
  const size_t at = info.find("\nPath=");
  if (at == std::string::npos) return {};
  const size_t from = at + 6;
  return info.substr(from, info.find('\n', from) - from);
}

std::string Station::configFolder() const { return (tmp.path() / "config").string(); }

// Writes this process's drive table as it stands now into the folder that configFolder names. A
// later limitDiskette does not reach that copy until this is called again.
void Station::shareDrives() {
  testing_support::DriveTable table;
  for (const auto& drive : plat::posix::drives()) table.add(drive.letter, drive.hostPath, drive.type, drive.capacity);
  table.writeInto(tmp.path() / "config");
}

}  // namespace scenarios
