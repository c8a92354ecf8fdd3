// "Создать" killed while it makes a month's new archive: nothing carries the
// archive's name until the archive is complete (no empty archive with only
// the station's comment, which the next "Создать" would ask about and the
// next "Обновить" would take for the month's archive), and the next run
// makes it whole.
#include "support/FaultFixture.h"

namespace faulttest {
namespace {

class KilledArchive : public ::testing::Test {
 protected:
  fs::path makeStation(const std::string& name) {
    const fs::path station = tmp.path() / name;
    makeSampleStation(station);
    return station;
  }

  ProcessResult create(const fs::path& station, const std::string& answers, const std::string& stopAt = "") {
    return runOnSampleStation(station, tmp.path(), "idBackupZip", "ok\ntext 27612\nmonth 2004-03\n" + answers,
                              stopAt);
  }

  testing_support::TempDir tmp;
};

TEST_F(KilledArchive, ANewArchiveTakesItsNameOnlyComplete) {
  struct Case {
    const char* point;
    bool resultsDone;          // the results' archive was complete before the kill
    std::string nextAnswers;   // of the next "Создать"
  };
  // Before the engine runs (the comment set, the backup step passed), and
  // when the engine's archive is written aside but not yet renamed.
  int stations = 0;
  for (const Case& k : {Case{"add-backup-made#1", false, "yes\nok\nok\n"},
                        Case{"engine-archive-written#1", false, "yes\nok\nok\n"},
                        Case{"engine-archive-written#2", true, "yes\nyes\nok\nok\n"}}) {
    SCOPED_TRACE(k.point);
    const fs::path station = makeStation("station" + std::to_string(++stations));
    const fs::path archives = station / "root/STATION/ARCHIVE/2004";
    const auto stopped = create(station, "yes\nok\nok\n", k.point);
    ASSERT_EQ(stopped.status, -1) << "not stopped at its point\n" << stopped.out << stopped.err;
    EXPECT_FALSE(fs::exists(archives / "200403RAW.ZIP")) << "an archive under its name before it was complete";
    if (k.resultsDone) {
      EXPECT_FALSE(soundEntries(archives / "200403RES.ZIP").empty());
    } else {
      EXPECT_FALSE(fs::exists(archives / "200403RES.ZIP")) << "an archive under its name before it was complete";
    }
    expectOnlyStaleStrays(archives, {"200403.LOG", "200403RES.ZIP"});

    const auto next = create(station, k.nextAnswers);
    EXPECT_EQ(next.status, 0) << next.out << next.err;
    EXPECT_EQ(next.out.find("Архив уже существует") != std::string::npos, k.resultsDone) << next.out;
    EXPECT_FALSE(soundEntries(archives / "200403RES.ZIP").empty()) << next.out;
    EXPECT_FALSE(soundEntries(archives / "200403RAW.ZIP").empty()) << next.out;
  }
}

}  // namespace
}  // namespace faulttest
