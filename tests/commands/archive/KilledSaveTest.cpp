// The save to a diskette killed in the middle of the shell's copy: no source
// is marked as saved without its whole copy on the disk, the copy in progress
// never carries the real name, and the next save removes it.
#include <sys/xattr.h>

#include "support/FaultFixture.h"

namespace faulttest {
namespace {

class KilledSave : public ::testing::Test {
 protected:
  void SetUp() override {
    station = tmp.path() / "station";
    makeSampleStation(station);
  }

  ProcessResult save(const std::string& answers, const std::string& stopAt = "") {
    return runOnSampleStation(station, tmp.path(), "idBackUp", answers, stopAt);
  }

  /// Every source marked as saved has its whole copy on the diskette.
  void expectNoMarkWithoutItsCopy(const char* half) {
    const fs::path source = station / "root/STATION" / half / "0403";
    const fs::path copy = station / "media/disk1" / half / "0403";
    for (const auto& e : fs::directory_iterator(source)) {
      char value[64] = {};
      const ssize_t n = ::getxattr(e.path().c_str(), "user.DOSATTRIB", value, sizeof value - 1);
      const bool marked = n > 0 && (std::stoul(std::string(value, n), nullptr, 16) & 0x20) == 0;
      if (!marked) continue;
      SCOPED_TRACE(e.path());
      EXPECT_EQ(testing_support::readHostFile(copy / e.path().filename()),
                testing_support::readHostFile(e.path()));
    }
  }

  testing_support::TempDir tmp;
  fs::path station;
};

TEST_F(KilledSave, ACopyKilledHalfWayLeavesNoMarkAndNoFileUnderARealName) {
  const std::string answers = "ok\ntext 27612\nmonth 2004-03\nok\nno\n";
  const auto stopped = save(answers, "copy-contents-written#2");
  ASSERT_EQ(stopped.status, -1) << stopped.out << stopped.err;
  const fs::path results = station / "media/disk1/RESULT/0403";
  int complete = 0, strays = 0;
  for (const auto& name : filesIn(results)) {
    SCOPED_TRACE(name);
    if (isOurStray(name)) {
      ++strays;
      continue;
    }
    ++complete;
    EXPECT_EQ(testing_support::readHostFile(results / name),
              testing_support::readHostFile(station / "root/STATION/RESULT/0403" / name));
  }
  EXPECT_EQ(complete, 1);
  EXPECT_EQ(strays, 1) << "the copy in progress, under a name of its own";
  expectNoMarkWithoutItsCopy("RESULT");

  const auto next = save("ok\ntext 27612\nmonth 2004-03\nok\nyesall\nno\n");
  EXPECT_NE(next.status, -1) << next.out << next.err;
  for (const auto& name : filesIn(results))
    EXPECT_FALSE(isOurStray(name)) << name << " stayed\n" << next.out;
  expectNoMarkWithoutItsCopy("RESULT");
  expectNoMarkWithoutItsCopy("DATA");
}

}  // namespace
}  // namespace faulttest
