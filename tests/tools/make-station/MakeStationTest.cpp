// The sample station generator: the tree the program expects, record files
// the reader can count, settings in the station's code page.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <ctime>
#include <filesystem>
#include <map>

#include "support/Subprocess.h"
#include "platform/CodePage.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using testing_support::readHostFile;

namespace {

// Runs the built generator as a separate process, with the target folder first and the options
// after it. The result carries the exit status and the error text that the tests check.
testing_support::ProcessResult makeStation(const fs::path& dir, std::vector<std::string> options) {
  testing_support::ProcessRequest request;
  request.argv = {testing_support::programPath("talvero-make-station"), dir.string()};
  request.argv.insert(request.argv.end(), options.begin(), options.end());
  return testing_support::runProcess(request);
}

// Joins header bytes 15 (low) and 16 (high), so 0x18 0x00 gives 24. The casts keep a byte above
// 0x7F from turning negative. The caller must have checked for at least 17 bytes.
unsigned recordSizeOf(const std::string& bytes) {
  return static_cast<uint8_t>(bytes[15]) | static_cast<uint8_t>(bytes[16]) << 8;
}

TEST(MakeStation, WritesMonthsOfRecordFilesWithTheirHeader) {
  testing_support::TempDir tmp;
  // Two months ending with 2004-01 reach back over the new year, hence the folders 0312 and 0401
  // below.
  const auto r = makeStation(tmp.path() / "s", {"--months", "2", "--last-month", "2004-01"});
  ASSERT_EQ(r.status, 0) << r.err;
  const fs::path root = tmp.path() / "s/root/STATION";
  for (const char* folder : {"BACKUP", "ARCHIVE", "SIMUL/RESULT", "SIMUL/DATA", "RESULT/0312",
                             "RESULT/0401", "DATA/0312", "DATA/0401"})
    EXPECT_TRUE(fs::is_directory(root / folder)) << folder;

  // Every record file of January: a whole number of records after the
  // 17-byte header, except the aborted soundings, which are the empty files
  // of the month (under two records and under 60 bytes) and one cut short.
  std::map<std::string, uintmax_t> small;
  std::map<std::string, int> extensions;
  for (const auto& e : fs::directory_iterator(root / "DATA/0401")) {
    const std::string name = e.path().filename().string();
    // An 8-character name plus a dot and three letters; this must hold before substr(8) can take
    // the extension.
    ASSERT_EQ(name.size(), 12u) << name;
    EXPECT_EQ(name.substr(0, 4), "0401");
    ++extensions[name.substr(8)];
    const std::string bytes = readHostFile(e.path());
    // These are counted above for the comparison of totals, but are not held to the record layout
    // or the time check.
    if (e.path().extension() == ".ST1") continue;
    // Too short to hold the header, so recordSizeOf would read past the end. The size is noted for
    // the final comparison instead.
    if (bytes.size() < 17) {
      small[name] = bytes.size();
      continue;
    }
    const unsigned recordSize = recordSizeOf(bytes);
    // Stops the test here because the next lines divide by this value, and a zero would crash
    // them.
    ASSERT_TRUE(recordSize == 24 || recordSize == 16) << name;
    EXPECT_EQ((bytes.size() - 17) % recordSize, 0u) << name;
    // Notes files with at most two records: 17 + 2 * 24 = 65 bytes for one size, 17 + 2 * 16 = 49
    // for the other.
    if ((bytes.size() - 17) / recordSize < 3) small[name] = bytes.size();

    // The file's time lies inside the month.
    struct stat st {};
    ASSERT_EQ(stat(e.path().c_str(), &st), 0);
    std::tm local{};
    localtime_r(&st.st_mtime, &local);
    EXPECT_EQ(local.tm_year + 1900, 2004) << name;
    EXPECT_EQ(local.tm_mon + 1, 1) << name;
  }
  // Comparing the whole map catches an unexpected short file as well as a missing one.
  EXPECT_EQ(small, (std::map<std::string, uintmax_t>{{"0401030B.TL1", 17},
                                                     {"0401030B.CR1", 33},
                                                     {"0401171B.TL1", 41},
                                                     {"0401171B.CR1", 49},
                                                     {"0401240B.TL1", 65},
                                                     {"0401240B.CR1", 12}}));
  EXPECT_GT(extensions[".TL1"], 40);
  EXPECT_EQ(extensions[".TL1"], extensions[".CR1"]);
  EXPECT_EQ(extensions[".TL1"], extensions[".ST1"]);
  EXPECT_TRUE(fs::exists(root / "RESULT/0401/0401011A.RE1") ||
              fs::exists(root / "RESULT/0401/0401010A.RE1"));
}

TEST(MakeStation, SettingsAreWindows1251AndPointAtTheDiskette) {
  testing_support::TempDir tmp;
  ASSERT_EQ(makeStation(tmp.path() / "s", {"--by-years", "--index", "31475",
                                           "--last-month", "2003-12", "--months", "1"})
                .status,
            0);
  const std::string ini = readHostFile(tmp.path() / "s/config/TALVERO.INI");
  // Cyrillic in code page 1251 does not form valid UTF-8 here, whereas a file of plain ASCII would
  // pass as UTF-8 and fail this check.
  EXPECT_FALSE(plat::isValidUtf8(ini))
      << "stored in the station's code page";
  const std::string text = plat::cp1251ToUtf8(ini);
  for (const char* line : {"[Удаление]\r\n", "По годам=1\r\n", "Путь=A:\\\r\n",
                           "Промежуточный=C:\\STATION\\ARCHIVE\\\r\n"})
    EXPECT_NE(text.find(line), std::string::npos) << line;
  EXPECT_EQ(readHostFile(tmp.path() / "s/config/AE_STN.INI"), "[STATION]\r\nINDEX=31475\r\n");
  const std::string drives = readHostFile(tmp.path() / "s/config/DRIVES.INI");
  EXPECT_NE(drives.find("[A:]\nPath=../media/disk1\nType=removable\nCapacity=1457664\n"),
            std::string::npos);
  // With --by-years a year folder comes between RESULT or DATA and the month.
  EXPECT_TRUE(fs::is_directory(tmp.path() / "s/root/STATION/RESULT/2003/0312"));
  EXPECT_TRUE(fs::is_directory(tmp.path() / "s/root/STATION/DATA/2003/0312"));
}

TEST(MakeStation, SameSeedSameStationAndScaleMakesItHeavier) {
  testing_support::TempDir tmp;
  // Builds a station in its own subfolder, since the generator refuses a folder with content, and
  // returns the total size of the files under DATA.
  auto dataBytes = [&](const char* name, std::vector<std::string> extra) {
    std::vector<std::string> options = {"--months", "1", "--last-month", "2004-02"};
    options.insert(options.end(), extra.begin(), extra.end());
    // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in a
    // lambda that returns one.
    EXPECT_EQ(makeStation(tmp.path() / name, options).status, 0);
    uintmax_t total = 0;
    for (const auto& e : fs::recursive_directory_iterator(tmp.path() / name / "root/STATION/DATA"))
      if (e.is_regular_file()) total += e.file_size();
    return total;
  };
  const auto a = dataBytes("a", {});
  // The comma operator builds station b first, drops its total, and only then reads its file to
  // compare with a's.
  EXPECT_EQ(readHostFile(tmp.path() / "a/root/STATION/DATA/0402/0402011A.TL1"),
            (dataBytes("b", {}), readHostFile(tmp.path() / "b/root/STATION/DATA/0402/0402011A.TL1")));
  // The scale need not multiply the bytes exactly; three times only has to give more than double.
  EXPECT_GT(dataBytes("c", {"--scale", "3"}), 2 * a);
}

TEST(MakeStation, NeverWritesIntoAFolderThatHoldsSomething) {
  testing_support::TempDir tmp;
  tmp.write("s/keep.txt", "mine");
  const auto r = makeStation(tmp.path() / "s", {});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("not empty"), std::string::npos);
  EXPECT_FALSE(fs::exists(tmp.path() / "s/root"));
  // Unusable arguments exit with 2, apart from the 1 for a refused folder.
  EXPECT_EQ(makeStation(tmp.path() / "t", {"--months", "0"}).status, 2);
}

}  // namespace
