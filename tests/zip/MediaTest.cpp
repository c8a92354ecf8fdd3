// Real small file systems mounted by the test (skipped with a message where
// the machine does not allow mounting): a disk that is full to its last
// block, read-only media and sources, a medium without extended attributes.
#include "support/ZipTestSupport.h"
#include "support/FaultFixture.h"

namespace faulttest {
namespace {

using ziptest::buildArchive;
using ziptest::randomBytes;

class RealMedia : public FaultFixture {
 protected:
  /// A mounted file system for the test, or the test is skipped.
  Mount& mount(const std::string& name, const std::string& type, const std::string& options) {
    mounts.push_back(std::make_unique<Mount>(tmp.path() / name, type, options));
    return *mounts.back();
  }
  std::vector<std::unique_ptr<Mount>> mounts;
};

#define MOUNT_OR_SKIP(m)                                         \
  if (!(m).ok()) {                                               \
    std::printf("skipped: %s\n", (m).error().c_str());           \
    GTEST_SKIP() << (m).error();                                 \
  }

// Each diskette is a real file system of 512 KB: the volume label takes a
// block of it, and the span still fills every disk to its last byte.
TEST_F(RealMedia, ASpanFillsRealDisksToTheLastBlock) {
  std::vector<fs::path> disks;
  for (int n = 1; n <= 4; ++n) {
    Mount& m = mount("real" + std::to_string(n), "tmpfs", "size=512k");
    MOUNT_OR_SKIP(m);
    disks.push_back(tmp.path() / ("real" + std::to_string(n)));
  }
  writeDrives(disks[0], std::nullopt);
  tmp.write("c/SRC.ZIP", buildArchive({{"A.BIN", randomBytes(900000, 7), 3, 30},
                                       {"B.BIN", randomBytes(400000, 8), 3, 30}}));
  std::string answers = "ok\n";
  for (int n = 2; n <= 4; ++n) answers += "medium A: " + disks[n - 1].string() + "\nok\n";
  const auto r = tool({"span", "C:\\SRC.ZIP", "A:\\SET.ZIP"}, answers);
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("SPAN\ttrue"), std::string::npos) << r.out;
  for (int n = 1; n <= 3; ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(filesIn(disks[n - 1]), (std::vector<std::string>{".windows-label", "SET.ZIP"}));
    if (n < 3) {
      EXPECT_GT(fs::file_size(disks[n - 1] / "SET.ZIP"), 500000u) << "the disk is used to its end";
    }
  }
}

TEST_F(RealMedia, ReadOnlyMediaAndSourcesChangeNothing) {
  // A span onto a write-protected diskette holding an older archive.
  Mount& diskette = mount("protected", "tmpfs", "size=1m");
  MOUNT_OR_SKIP(diskette);
  const std::string older = "an older archive on a write-protected disk";
  tmp.write("protected/SET.ZIP", older);
  ASSERT_TRUE(diskette.remountReadOnly());
  writeDrives(tmp.path() / "protected", std::nullopt);
  tmp.write("c/SRC.ZIP", buildArchive({{"A.BIN", randomBytes(100000, 9), 3, 30}}));
  const auto span = tool({"span", "C:\\SRC.ZIP", "A:\\SET.ZIP"}, "ok\nok\ncancel\n");
  EXPECT_EQ(span.out.find("SPAN\ttrue"), std::string::npos) << span.out;
  EXPECT_EQ(testing_support::readHostFile(tmp.path() / "protected/SET.ZIP"), older);
  EXPECT_EQ(filesIn(tmp.path() / "protected"), std::vector<std::string>{"SET.ZIP"});

  // An archive on a read-only drive: the add fails and leaves it whole.
  Mount& station = mount("c/RO", "tmpfs", "size=1m");
  MOUNT_OR_SKIP(station);
  const std::string old = buildArchive({{"OLD/A.RE1", "old results", 3, 30}});
  tmp.write("c/RO/ARC.ZIP", old);
  tmp.write("c/RO/DATA/0403011A.ST1", randomBytes(5000, 1));
  ASSERT_TRUE(station.remountReadOnly());
  const auto add = tool({"add", "C:\\RO\\ARC.ZIP", "RO\\DATA\\*.*"});
  EXPECT_EQ(add.out.find("FAILED\tfalse\nENTRIES\t2"), std::string::npos) << add.out;
  EXPECT_EQ(testing_support::readHostFile(c / "RO/ARC.ZIP"), old);
  EXPECT_EQ(filesIn(temp), std::vector<std::string>{}) << "a failed run cleans up after itself";
}

// ramfs keeps no user extended attributes: the archive is written all the
// same, and a run killed there leaves the old one.
TEST_F(RealMedia, AMediumWithoutExtendedAttributesHoldsArchivesAllTheSame) {
  Mount& plain = mount("c/PLAIN", "ramfs", "");
  MOUNT_OR_SKIP(plain);
  const std::string old = buildArchive({{"OLD/A.RE1", "old results", 3, 30}});
  tmp.write("c/PLAIN/ARC.ZIP", old);
  tmp.write("c/PLAIN/DATA/0403011A.ST1", randomBytes(5000, 1));
  const auto stopped = tool({"add", "C:\\PLAIN\\ARC.ZIP", "PLAIN\\DATA\\*.*"}, "", "engine-archive-written");
  ASSERT_TRUE(killed(stopped)) << stopped.out;
  EXPECT_EQ(testing_support::readHostFile(c / "PLAIN/ARC.ZIP"), old);
  const auto next = tool({"add", "C:\\PLAIN\\ARC.ZIP", "PLAIN\\DATA\\*.*"});
  EXPECT_NE(next.out.find("FAILED\tfalse"), std::string::npos) << next.out << next.err;
  EXPECT_EQ(soundEntries(c / "PLAIN/ARC.ZIP"), (std::set<std::string>{"OLD/A.RE1", "PLAIN/DATA/0403011A.ST1"}));
  EXPECT_EQ(filesIn(temp), std::vector<std::string>{});
}

}  // namespace
}  // namespace faulttest
