// A station set up as on a real machine: its drive table holds only the
// station's disk C: and the diskette A:, the programs lie on no drive (a
// build tree here, /usr/bin when installed) and the temporary folder is a
// tmpfs on no drive either. Archiving must still work: the program folder
// is the station's, and its hidden ~TEMP takes the engine's temporary
// archives, moved onto C: across file systems.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "support/DriveTable.h"
#include "support/Subprocess.h"
#include "support/TempDir.h"
#include "support/TmpfsMount.h"

namespace fs = std::filesystem;
using testing_support::linesOf;
using testing_support::ProcessResult;
using testing_support::programPath;
using testing_support::runProcess;

namespace {

class StationOffTheDrives : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!tmpfs_.mounted()) GTEST_SKIP() << tmpfs_.failure();
    station_ = home_.path() / "station";
    testing_support::ProcessRequest make;
    make.argv = {programPath("talvero-make-station"), station_.string(), "--months", "1",
                 "--last-month", "2004-03"};
    const ProcessResult made = runProcess(make);
    ASSERT_EQ(made.status, 0) << made.err;
    testing_support::DriveTable()
        .fixed('C', station_ / "root")
        .removable('A', station_ / "media/disk1", 1457664)
        .writeInto(station_ / "config");
  }

  fs::path programFolder() const { return station_ / "root/STATION/BACKUP"; }

  ProcessResult batch(const std::string& command, const std::string& answers) {
    testing_support::ProcessRequest request;
    request.argv = {programPath("talvero-batch"), "--config-dir", (station_ / "config").string(),
                    "--answers", "-", command};
    request.workingDir = programFolder();
    request.env = {{"TMPDIR", tmpfs_.path().string()},
                   {"XDG_CONFIG_HOME", (home_.path() / "no-xdg").string()},
                   {"HOME", (home_.path() / "no-home").string()}};
    request.unsetEnv = {"TALVERO_CONFIG_DIR"};
    request.input = answers;
    return runProcess(request);
  }

  // The station lives outside the system's temporary folder (in the build
  // tree), the temporary folder on a tmpfs of its own.
  testing_support::TempDir home_{fs::path(TALVERO_BIN_DIR).parent_path() / "test-stations"};
  testing_support::TmpfsMount tmpfs_{home_.path() / "tmpfs"};
  fs::path station_;
};

TEST_F(StationOffTheDrives, CreatingTheMonthArchivesWorks) {
  // Both archives built; the results' archive copied onto the diskette
  // (the raw data's would not fit one).
  const auto r = batch("idBackupZip", "ok\ntext 27612\nmonth 2004-03\nyes\nok\ncancel\n");
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(r.out.find("Невозможно создать"), std::string::npos) << r.out;
  for (const char* name : {"200403RES.ZIP", "200403RAW.ZIP"}) {
    SCOPED_TRACE(name);
    const fs::path archive = station_ / "root/STATION/ARCHIVE/2004" / name;
    ASSERT_TRUE(fs::exists(archive)) << r.out;
    testing_support::ProcessRequest test;
    test.argv = {"/usr/bin/unzip", "-tq", archive.string()};
    const ProcessResult tested = runProcess(test);
    EXPECT_EQ(tested.status, 0) << tested.out;
  }
  const fs::path copy = station_ / "media/disk1/2004/200403RES.ZIP";
  ASSERT_TRUE(fs::exists(copy)) << r.out;
  EXPECT_EQ(fs::file_size(copy), fs::file_size(station_ / "root/STATION/ARCHIVE/2004/200403RES.ZIP"));
  // The stand-in temporary folder holds nothing once the archives are in
  // place.
  ASSERT_TRUE(fs::is_directory(programFolder() / "~TEMP"));
  EXPECT_TRUE(fs::is_empty(programFolder() / "~TEMP"));
}

TEST_F(StationOffTheDrives, NoUsableTemporaryFolderIsAStartUpError) {
  std::ofstream(programFolder() / "~TEMP") << "a file where the folder would go";
  const auto r = batch("start", "ok\ntext 27612\n");
  EXPECT_EQ(r.status, 1);
  const auto lines = linesOf(r.out);
  ASSERT_EQ(lines.size(), 1u) << r.out;
  EXPECT_EQ(lines[0].rfind("ERROR\tНет временной папки", 0), 0u) << lines[0];
  for (const std::string& named : {tmpfs_.path().string(), (station_ / "config/DRIVES.INI").string(),
                                   std::string("C:\\\\STATION\\\\BACKUP\\\\~TEMP")})
    EXPECT_NE(lines[0].find(named), std::string::npos) << named << " in " << lines[0];
}

}  // namespace
