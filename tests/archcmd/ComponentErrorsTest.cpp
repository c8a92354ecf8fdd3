// Errors of the archive component end the command with an ERROR line: the
// engine that cannot be loaded, a drive without its medium, a stray file
// under the month's archive name. Nothing half made is left behind and
// nothing is marked as saved.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "ArchiveScenarios.h"
#include "support/StationScenario.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using namespace archcmd;
using scenario::Station;
using scenario::ZipSettings;
using Lines = std::vector<std::string>;

namespace {

// Planted under the archive's name in two of the cases and compared with the file afterwards, so
// an overwrite or an append of even one byte shows.
const std::string kNotZip = "not a ZIP archive, whatever its name says\n";

// One failing run and what it leaves. Preparation and answers are functions because they need the
// case's own station, which exists only inside the loop. The steps give the expectation for both
// the dialog lines and the journal.
struct Case {
  std::string name;
  std::string command;
  std::function<ZipSettings()> settings;
  std::function<void(Station&)> prepare;
  std::function<std::string(Station&)> answers;
  std::vector<Step> steps;
  Lines intermediateLeft;  // ARCHIVE\2004 afterwards
  // Folders are entries too, listed before what they hold: one file in a folder is "2004" and then
  // "2004/200403RES.ZIP".
  Lines disketteLeft;      // media/disk1 afterwards
};

ZipSettings straightToDisk() {
  ZipSettings s;
  s.intermediate = "";
  return s;
}

TEST(ComponentErrors, EndTheCommandAndLeaveNothingHalfMade) {
  const Case cases[] = {
      {"the engine cannot be loaded: the new archive is removed again", "idBackupZip",
       [] {
         ZipSettings s;
         s.zipDll = "C:\\ENGINE\\";
         return s;
       },
       [](Station& st) {
         // A file under the engine's name that is no loadable module.
         fs::create_directories(st.dir() / "root/ENGINE");
         std::ofstream(st.dir() / "root/ENGINE/libzipdll.so") << "broken";
       },
       [](Station&) { return std::string("month 2004-03\n"); },
       seq(begin(), line("ERROR\tНевозможно загрузить \"ZipDll.dll\".")), {"200403.LOG"}, {}},
      {"the diskette taken out while a question was open", "idBackupZip", straightToDisk,
       [](Station& st) {
         // The planted file makes the command ask whether to continue. The answers take the
         // diskette out before the yes is given, so the failure comes after consent. The host
         // folder survives the removal, so its contents can still be checked.
         fs::create_directories(st.disk(1) / "2004");
         std::ofstream(st.disk(1) / "2004/200403RES.ZIP") << kNotZip;
       },
       [](Station&) { return std::string("month 2004-03\nok\nmedium A:\nyes\n"); },
       seq(begin(), box("Архивация на съемный диск", kInsertA, 0x31),
           box("Создание архива ZIP:Март-2004", kR + ":Архив уже существует. Продолжить?", 0x24, 6),
           line("ERROR\tНет доступа к выбранному устройству!")),
       {"200403.LOG"}, {"2004", "2004/200403RES.ZIP"}},
      {"no diskette at all: the folder cannot be made and the command ends", "idBackupZip", straightToDisk,
       [](Station&) {}, [](Station&) { return std::string("month 2004-03\nmedium A:\nok\n"); },
       seq(begin(), box("Архивация на съемный диск", kInsertA, 0x31),
           box("Создание архива ZIP", kR + ":Не могу создать папку", 0x10)),
       {"200403.LOG"}, {}},
      {"a stray file under the archive's name is left as it was", "idBackupZip", [] { return ZipSettings{}; },
       [](Station& st) {
         fs::create_directories(st.root() / "ARCHIVE/2004");
         std::ofstream(st.root() / "ARCHIVE/2004/200403RES.ZIP") << kNotZip;
       },
       [](Station&) { return std::string("month 2004-03\nyes\n"); },
       seq(begin(),
           box("Создание архива ZIP:Март-2004", kR + ":Архив уже существует. Продолжить?", 0x24, 6),
           line("ERROR\t\"C:\\\\STATION\\\\ARCHIVE\\\\2004\\\\200403RES.ZIP\"\\nне является нормальным Zip архивом.")),
       {"200403.LOG", "200403RES.ZIP"}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing_support::TempDir tmp;
    Station st(tmp);
    st.configure(c.settings());
    c.prepare(st);

    const auto r = st.run(c.command, c.answers(st));
    EXPECT_EQ(r.status, 0) << r.out << r.err;  // the window stays usable
    EXPECT_EQ(joined(r.lines), joined(dialogLines(c.steps)));
    expectJournal(st.journal("200403"), journalLines(c.steps));
    // 200403.LOG is expected in every case, as the journal outlives the failed archive. A ZIP in
    // the list is one planted beforehand.
    EXPECT_EQ(scenario::filesBelow(st.root() / "ARCHIVE/2004"), c.intermediateLeft);
    Lines onDisk;
    // The order of siblings is unspecified for this iterator. The expected lists hold at most one
    // entry per folder, so they compare directly; a case leaving two files side by side would need
    // sorting first.
    for (const auto& entry : fs::recursive_directory_iterator(st.disk(1)))
      onDisk.push_back(fs::relative(entry.path(), st.disk(1)).string());
    EXPECT_EQ(onDisk, c.disketteLeft);
    // A file that was there before is left byte for byte.
    for (const fs::path& old : {st.root() / "ARCHIVE/2004/200403RES.ZIP", st.disk(1) / "2004/200403RES.ZIP"}) {
      // No case plants both files and some plant neither, hence the test for existence. A deleted
      // file still fails the case, since the lists compared above name it.
      if (fs::exists(old)) {
        EXPECT_EQ(testing_support::readHostFile(old), kNotZip);
      }
    }
  }
}

}  // namespace
