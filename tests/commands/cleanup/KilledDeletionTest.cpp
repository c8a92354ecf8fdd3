// A deletion of the raw data killed half-way, into the trash and without
// it: the next command on the month finds what was moved aside, puts it
// back and says so; no hidden folder stays, and every file is either in
// its place or went with the operator's consent after its check (its copy
// is on the diskette, or it is in the trash).
#include <unistd.h>

#include <fstream>
#include <map>

#include "support/FaultFixture.h"

namespace faulttest {
namespace {

constexpr const char* kStagingPrefix = ".~talvero-deleting-";

class KilledDeletion : public ::testing::Test {
 protected:
  // A new sample station with its raw data saved.
  void prepare() {
    station = tmp.path() / "station";
    fs::remove_all(station);
    fs::remove_all(tmp.path() / "data");
    before.clear();
    makeSampleStation(station);
    if (HasFatalFailure()) return;
    // A drive A: that takes the whole month (the sample's diskette is too
    // small for its raw data).
    const fs::path drives = station / "config/DRIVES.INI";
    std::string table = testing_support::readHostFile(drives);
    table.replace(table.find("Capacity=1457664\n"), 17, "");
    std::ofstream(drives, std::ios::binary | std::ios::trunc) << table;
    const auto saved = run("idBackUp", "ok\ntext 27612\nmonth 2004-03\nok\nyes\nok\n");
    ASSERT_EQ(saved.status, 0) << saved.out << saved.err;
    ASSERT_NE(saved.out.find("Сохранение \"сырых\" данных зондирования:OK"), std::string::npos) << saved.out;
    for (const auto& name : filesIn(raw())) before[name] = testing_support::readHostFile(raw() / name);
    ASSERT_FALSE(before.empty());
  }

  fs::path raw() const { return station / "root/STATION/DATA/0403"; }

  void useTrash(bool on) {
    // TALVERO.INI is Windows-1251: "Корзина=1" at the end of [Удаление].
    const fs::path ini = station / "config/TALVERO.INI";
    std::string text = testing_support::readHostFile(ini);
    const std::string key = "\xCA\xEE\xF0\xE7\xE8\xED\xE0=";
    const size_t at = text.find(key);
    ASSERT_NE(at, std::string::npos);
    text[at + key.size()] = on ? '1' : '0';
    std::ofstream(ini, std::ios::binary | std::ios::trunc) << text;
  }

  ProcessResult run(const std::string& command, const std::string& answers, const std::string& stopAt = "") {
    return runOnSampleStation(station, tmp.path(), command, answers, stopAt);
  }

  std::vector<std::string> stagingFolders() const {
    std::vector<std::string> found;
    for (const auto& e : fs::directory_iterator(raw()))
      if (e.path().filename().string().rfind(kStagingPrefix, 0) == 0) found.push_back(e.path().filename().string());
    return found;
  }

  // The names in the trash's files/ folder.
  std::set<std::string> trashed() const {
    std::set<std::string> names;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(tmp.path() / "data/Trash/files", ec), end; !ec && it != end;
         it.increment(ec))
      names.insert(it->path().filename().string());
    for (fs::recursive_directory_iterator it(station / ("root/.Trash-" + std::to_string(::getuid())) / "files", ec),
         end;
         !ec && it != end; it.increment(ec))
      names.insert(it->path().filename().string());
    return names;
  }

  testing_support::TempDir tmp;
  fs::path station;
  std::map<std::string, std::string> before;
};

TEST_F(KilledDeletion, WhatWasMovedAsideComesBackAtTheNextCommand) {
  const struct {
    const char* what;
    bool trash;
    const char* stopAt;
    bool someRemoved;  // files confirmed and checked went before the kill
  } cases[] = {
      {"killed while moving aside", false, "delete-moved-aside#5", false},
      {"killed while removing what was moved aside", false, "delete-staged-removed#3", true},
      {"killed while moving into the trash", true, "delete-moved-aside#5", false},
  };
  // The start-up's operator check, then the deletion's own.
  const std::string deleteRaw = "ok\ntext 27612\nok\ntext 27612\nmonth 2004-03\nyes\nyes\n";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    prepare();
    if (HasFatalFailure()) return;
    useTrash(c.trash);
    const auto killed = run("idRemoveRaw", deleteRaw, c.stopAt);
    ASSERT_EQ(killed.status, -1) << killed.out << killed.err;
    EXPECT_EQ(stagingFolders().empty(), c.trash) << "the kill left files moved aside";

    // The next command on the month, refused at its last question.
    const auto next = run("idRemoveRaw", "ok\ntext 27612\nok\ntext 27612\nmonth 2004-03\nno\n");
    EXPECT_NE(next.status, -1) << next.out << next.err;
    EXPECT_EQ(stagingFolders(), std::vector<std::string>{});
    if (!c.trash) {
      EXPECT_NE(next.out.find("Удаление было прервано. Файлы возвращены на место: "), std::string::npos) << next.out;
    }
    const auto inTrash = trashed();
    int gone = 0;
    for (const auto& [name, bytes] : before) {
      SCOPED_TRACE(name);
      if (fs::exists(raw() / name)) {
        EXPECT_EQ(testing_support::readHostFile(raw() / name), bytes);
        continue;
      }
      ++gone;
      // Gone with the operator's consent: its copy is on the diskette, and
      // with the trash it is there.
      EXPECT_EQ(testing_support::readHostFile(station / "media/disk1/DATA/0403" / name), bytes);
      if (c.trash) {
        EXPECT_EQ(inTrash.count(name), 1u);
      }
    }
    EXPECT_EQ(gone > 0, c.someRemoved || c.trash);
  }
}

}  // namespace
}  // namespace faulttest
