// Two programs on one archive or one month at once: the second is told the
// archive is busy and changes nothing, or the two run one after the other;
// never does one drop what the other added.
#include <thread>

#include "support/ZipTestSupport.h"
#include "support/FaultFixture.h"
#include "platform/posix/AdvisoryLock.h"

namespace faulttest {
namespace {

using ziptest::buildArchive;
using ziptest::randomBytes;

class TwoRuns : public FaultFixture {};

TEST_F(TwoRuns, AnArchiveHeldByAnotherProgramIsLeftAsItIs) {
  const std::string old = buildArchive({{"OLD/A.RE1", "old results", 3, 30}});
  tmp.write("c/ARC.ZIP", old);
  tmp.write("c/DATA/0403011A.ST1", randomBytes(5000, 1));
  auto held = plat::posix::lockHostPath((c / "ARC.ZIP").string(), "C:\\ARC.ZIP");
  ASSERT_TRUE(held);

  const auto refused = tool({"add", "C:\\ARC.ZIP", "DATA\\*.*"});
  EXPECT_EQ(refused.status, 0) << refused.err;
  EXPECT_NE(refused.out.find("занят другой программой"), std::string::npos) << refused.out;
  EXPECT_NE(refused.out.find("FAILED\ttrue"), std::string::npos) << refused.out;
  EXPECT_EQ(testing_support::readHostFile(c / "ARC.ZIP"), old);
  EXPECT_EQ(filesIn(temp), std::vector<std::string>{});

  held.reset();
  const auto later = tool({"add", "C:\\ARC.ZIP", "DATA\\*.*"});
  EXPECT_NE(later.out.find("FAILED\tfalse"), std::string::npos) << later.out;
  EXPECT_EQ(soundEntries(c / "ARC.ZIP"), (std::set<std::string>{"OLD/A.RE1", "DATA/0403011A.ST1"}));
}

// The race as it happens: two adds started together, one of the station's
// start files, one of its telemetry files. Whatever each reports as added
// is in the archive at the end.
TEST_F(TwoRuns, TwoAddsAtOnceKeepEverythingEitherReportsAdded) {
  for (int day = 1; day <= 20; ++day) {
    const std::string name = "c/DATA/04030" + std::string(day < 10 ? "0" : "") + std::to_string(day) + "1A";
    tmp.write(name + ".ST1", randomBytes(3000, day));
    tmp.write(name + ".TL1", randomBytes(60000, 100 + day));
  }
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    tmp.write("c/ARC.ZIP", buildArchive({{"OLD/A.RE1", "old results", 3, 30}}));
    ProcessResult starts, telemetry;
    std::thread first([&] { starts = tool({"add", "C:\\ARC.ZIP", "DATA\\*.ST1"}); });
    std::thread second([&] { telemetry = tool({"add", "C:\\ARC.ZIP", "DATA\\*.TL1"}); });
    first.join();
    second.join();
    const auto entries = soundEntries(c / "ARC.ZIP");
    ASSERT_TRUE(entries.count("OLD/A.RE1")) << "the archive is sound and keeps its old entry";
    for (const auto* r : {&starts, &telemetry}) {
      const bool added = r->out.find("FAILED\tfalse") != std::string::npos;
      const bool refused = r->out.find("занят другой программой") != std::string::npos;
      EXPECT_TRUE(added != refused) << r->out << r->err;
      const std::string kind = r == &starts ? ".ST1" : ".TL1";
      int found = 0;
      for (const auto& e : entries) found += e.size() > 4 && e.substr(e.size() - 4) == kind;
      EXPECT_EQ(found, added ? 20 : 0) << kind << "\n" << r->out;
    }
    EXPECT_EQ(filesIn(temp), std::vector<std::string>{});
  }
}

}  // namespace
}  // namespace faulttest
