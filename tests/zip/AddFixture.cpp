/*
 * Sets up and takes down the surroundings for tests that add files to an archive: mapped drives, a
 * current folder, a temporary folder and a recording library loader. SetUp changes process-wide
 * state, the loader port and TMPDIR, which TearDown puts back for the next test.
 */
#include "AddFixture.h"

#include "platform/posix/PosixPlatform.h"
#include "support/DriveTable.h"
#include "support/Succeeded.h"
#include "zip/ZipDlls.h"

namespace fs = std::filesystem;

namespace addtest {

void AddFixture::SetUp() {
  ziptest::ZipFixture::SetUp();
  tmp.make("c/TALVERO");
  tmp.make("c/TEMP");
  tmp.make("c/ARCHIVE/2004");
  const fs::path build = fs::path(TALVERO_BIN_DIR).parent_path();
  ASSERT_TRUE(testing_support::succeeded(
      testing_support::DriveTable().fixed('C', cHost).removable('A', disk(1), capacity).fixed('E', build).install()));
  ASSERT_TRUE(testing_support::succeeded(plat::posix::setCurrentHostDir((cHost / "TALVERO").string())));
  if (const char* old = std::getenv("TMPDIR")) oldTmpdir_ = old;
  ::setenv("TMPDIR", (cHost / "TEMP").c_str(), 1);

  // Unload before swapping loaders, so that the next load of the engine goes through the recorder.
  UnloadZipDll();
  realLibraries_ = plat::ports().libraries;
  libraries = new RecordingLibraries(*realLibraries_);
  plat::ports().libraries = libraries;
}

void AddFixture::TearDown() {
  // Must come while the recorder is still installed, as it is deleted just below.
  UnloadZipDll();
  plat::ports().libraries = realLibraries_;
  delete libraries;
  if (oldTmpdir_.empty())
    ::unsetenv("TMPDIR");
  else
    ::setenv("TMPDIR", oldTmpdir_.c_str(), 1);
  ziptest::ZipFixture::TearDown();
}

void AddFixture::writeMonth() {
  std::string text;
  // Repeatable text of at least 40000 bytes, so the slices taken below stay within it.
  for (int i = 0; text.size() < 40000; ++i) text += "H=" + std::to_string(i * 7) + " T=-51.3\r\n";
  put("RESULT/0403/0403011A.RE1", text);
  put("RESULT/0403/0403011B.RE2", ziptest::randomBytes(5000, 3));
  put("RESULT/0403/0403011A.ED1", text.substr(0, 999));
  put("RESULT/0403/0403011A.CMT", "note");
  put("RESULT/0403/0503011A.RE1", "other month");
  put("DATA/0403/0403011A.TL1", text.substr(100, 20000));
  put("DATA/0403/0403011A.ST1", text.substr(7, 3000));
}

std::vector<std::string> AddFixture::tempFiles() const {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(cHost / "TEMP")) names.push_back(entry.path().filename());
  return names;
}

}  // namespace addtest
