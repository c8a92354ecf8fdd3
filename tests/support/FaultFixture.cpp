#include "support/FaultFixture.h"

#include <signal.h>
#include <sys/mount.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <regex>

#include "support/DriveTable.h"
#include "support/ZipTestSupport.h"

namespace faulttest {

void makeSampleStation(const fs::path& station) {
  testing_support::ProcessRequest make;
  make.argv = {testing_support::programPath("talvero-make-station"), station.string(), "--months", "1",
               "--last-month", "2004-03"};
  const ProcessResult made = testing_support::runProcess(make);
  ASSERT_EQ(made.status, 0) << made.err;
}

ProcessResult runOnSampleStation(const fs::path& station, const fs::path& scratch, const std::string& command,
                                 const std::string& answers, const std::string& stopAt) {
  testing_support::ProcessRequest request;
  request.argv = {testing_support::programPath("talvero-batch"), "--config-dir", (station / "config").string(),
                  "--answers", "-", command};
  request.workingDir = station / "root/STATION/BACKUP";
  request.env = {{"XDG_CONFIG_HOME", (scratch / "no-xdg").string()},
                 {"XDG_DATA_HOME", (scratch / "data").string()},
                 {"HOME", (scratch / "home").string()}};
  request.unsetEnv = {"TALVERO_CONFIG_DIR"};
  if (stopAt.empty())
    request.unsetEnv.push_back("TALVERO_STOP_AT");
  else
    request.env.push_back({"TALVERO_STOP_AT", stopAt});
  request.input = answers;
  return testing_support::runProcess(request);
}

Mount::Mount(const fs::path& at, const std::string& type, const std::string& options) : at_(at) {
  fs::create_directories(at);
  ok_ = ::mount(type.c_str(), at.c_str(), type.c_str(), 0, options.empty() ? nullptr : options.c_str()) == 0;
  if (!ok_) error_ = "cannot mount " + type + " (" + options + ") here: " + std::strerror(errno);
}

Mount::~Mount() {
  if (ok_) ::umount2(at_.c_str(), MNT_DETACH);
}

bool Mount::remountReadOnly() {
  return ::mount(nullptr, at_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
}

void FaultFixture::SetUp() {
  c = tmp.make("c");
  temp = tmp.make("c/TEMP");
  config = tmp.make("config");
  writeDrives(tmp.make("disk1"), 300000);
}

void FaultFixture::writeDrives(const fs::path& diskette, std::optional<uint64_t> capacity,
                               const std::string& extra) {
  tmp.write("config/DRIVES.INI",
            testing_support::DriveTable().fixed('C', c).removable('A', diskette, capacity).ini() + extra);
}

ProcessResult FaultFixture::tool(const std::vector<std::string>& args, const std::string& answers,
                                 const std::string& stopAt) {
  testing_support::ProcessRequest request;
  request.argv = {testing_support::programPath("talvero-zip"), "--config-dir", config.string(), "--answers", "-"};
  request.argv.insert(request.argv.end(), args.begin(), args.end());
  request.workingDir = c;
  request.env = {{"TMPDIR", temp.string()}};
  if (stopAt.empty())
    request.unsetEnv = {"TALVERO_STOP_AT"};
  else
    request.env.push_back({"TALVERO_STOP_AT", stopAt});
  request.input = answers;
  return testing_support::runProcess(request);
}

std::vector<std::string> filesIn(const fs::path& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    if (it->is_regular_file()) names.push_back(it->path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

bool isOurStray(const std::string& name) {
  static const std::regex work("^.{1,3}[0-9A-F]{4}-[0-9]+\\.TMP$");
  static const std::regex copy("^\\..+\\.copy-[0-9]+-[A-Za-z0-9]{6}$");
  return std::regex_match(name, work) || std::regex_match(name, copy);
}

namespace {
/// The process a leftover's name gives.
pid_t ownerOf(const std::string& name) {
  std::smatch m;
  static const std::regex pid("-([0-9]+)(\\.TMP$|-)");
  return std::regex_search(name, m, pid) ? static_cast<pid_t>(std::stol(m[1])) : 0;
}
}  // namespace

int expectOnlyStaleStrays(const fs::path& folder, const std::set<std::string>& expected) {
  int strays = 0;
  for (const auto& name : filesIn(folder)) {
    if (expected.count(name)) continue;
    SCOPED_TRACE(folder / name);
    EXPECT_TRUE(isOurStray(name)) << "a file of no known kind";
    const pid_t owner = ownerOf(name);
    EXPECT_TRUE(owner > 0 && ::kill(owner, 0) != 0) << "its process still runs";
    ++strays;
  }
  return strays;
}

std::set<std::string> soundEntries(const fs::path& archive) {
  std::string out;
  if (ziptest::run("unzip -tq " + ziptest::quote(archive.string()), &out) != 0) return {};
  std::set<std::string> names;
  if (ziptest::run("zipinfo -1 " + ziptest::quote(archive.string()), &out) != 0) return {};
  for (const auto& line : testing_support::linesOf(out)) names.insert(line);
  return names;
}

}  // namespace faulttest
