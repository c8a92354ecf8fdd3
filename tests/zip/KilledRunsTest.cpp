// Runs stopped dead at chosen points (the power fails, the operator kills
// the program): the old archive stays byte for byte or a complete new one
// takes its place, no partial file carries a real name, and what the run
// left behind is ours, named after its process, and removed by the next run.
#include <sys/xattr.h>

#include "support/ZipTestSupport.h"
#include "support/FaultFixture.h"

namespace faulttest {
namespace {

using ziptest::buildArchive;
using ziptest::randomBytes;

class KilledRuns : public FaultFixture {};

TEST_F(KilledRuns, AKilledAddLeavesTheOldArchiveAndTheNextRunClearsItsWorkFiles) {
  for (const char* point : {"add-backup-made", "engine-archive-written"}) {
    SCOPED_TRACE(point);
    const std::string old = buildArchive({{"OLD/A.RE1", "old results", 3, 30}, {"OLD/B.RE1", "more", 3, 30}});
    tmp.write("c/ARC.ZIP", old);
    tmp.write("c/DATA/0403011A.ST1", randomBytes(5000, 1));
    tmp.write("c/DATA/0403011A.TL1", randomBytes(70000, 2));

    const auto stopped = tool({"add", "C:\\ARC.ZIP", "DATA\\*.*"}, "", point);
    ASSERT_TRUE(killed(stopped)) << stopped.out << stopped.err;
    EXPECT_EQ(testing_support::readHostFile(c / "ARC.ZIP"), old);
    EXPECT_GE(expectOnlyStaleStrays(temp, {}), 1) << "the backup copy or the engine's file stays";
    expectOnlyStaleStrays(c, {"ARC.ZIP"});

    const auto next = tool({"add", "C:\\ARC.ZIP", "DATA\\*.*"});
    ASSERT_EQ(next.status, 0) << next.out << next.err;
    EXPECT_EQ(filesIn(temp), std::vector<std::string>{}) << "the next run removes what the killed one left";
    EXPECT_EQ(soundEntries(c / "ARC.ZIP"),
              (std::set<std::string>{"OLD/A.RE1", "OLD/B.RE1", "DATA/0403011A.ST1", "DATA/0403011A.TL1"}));
  }
}

class KilledSpan : public FaultFixture {
 protected:
  void SetUp() override {
    FaultFixture::SetUp();
    for (int n = 1; n <= 3; ++n) disks.push_back(tmp.make("disk" + std::to_string(n)));
    // About 700 KB: three diskettes of 300000 bytes.
    tmp.write("c/SRC.ZIP", buildArchive({{"A.BIN", randomBytes(400000, 3), 3, 30},
                                         {"B.BIN", randomBytes(300000, 4), 3, 30}}));
  }
  std::string answers() const {
    return "ok\nmedium A: " + disks[1].string() + "\nok\nmedium A: " + disks[2].string() + "\nok\n";
  }
  std::vector<fs::path> disks;
};

TEST_F(KilledSpan, OlderFilesOnTheDisksStayAndNoVolumeIsPartial) {
  struct Case {
    const char* point;
    int stoppedOnDisk;  // the disk in the drive when the run was killed
  };
  for (const Case& k : {Case{"span-data-written#3", 1}, Case{"span-data-written#12", 2},
                        Case{"span-volume-finished#1", 1}}) {
    SCOPED_TRACE(k.point);
    const std::string older = "an older archive of the same name on this disk";
    for (const auto& disk : disks) {
      fs::remove_all(disk);
      tmp.write(fs::relative(disk / "SET.ZIP", tmp.path()).string(), older);
    }
    const auto stopped = tool({"span", "C:\\SRC.ZIP", "A:\\SET.ZIP"}, answers(), k.point);
    ASSERT_TRUE(killed(stopped)) << stopped.out << stopped.err;
    for (int n = 1; n <= 3; ++n) {
      SCOPED_TRACE("disk " + std::to_string(n));
      const std::string now = testing_support::readHostFile(disks[n - 1] / "SET.ZIP");
      const bool finished = n < k.stoppedOnDisk || std::string(k.point).find("finished") != std::string::npos;
      if (finished && n <= k.stoppedOnDisk) {
        // A volume completed before the kill: whole, under its name.
        EXPECT_NE(now, older);
        EXPECT_GT(now.size(), 250000u);
      } else {
        EXPECT_EQ(now, older) << "a partial volume took the real name";
      }
      expectOnlyStaleStrays(disks[n - 1], {"SET.ZIP", ".windows-label"});
    }

    const auto next = tool({"span", "C:\\SRC.ZIP", "A:\\SET.ZIP"}, answers());
    ASSERT_EQ(next.status, 0) << next.out << next.err;
    EXPECT_NE(next.out.find("SPAN\ttrue"), std::string::npos) << next.out;
    for (const auto& disk : disks)
      EXPECT_EQ(filesIn(disk), (std::vector<std::string>{".windows-label", "SET.ZIP"})) << disk;
  }
}

}  // namespace
}  // namespace faulttest
