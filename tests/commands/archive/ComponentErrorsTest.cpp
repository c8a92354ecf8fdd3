// Errors of the archive component end the command with an ERROR line: the
// engine that cannot be loaded, a drive without its medium, a stray file
// under the month's archive name, a diskette too small for the archive.
// Nothing half made is left behind and nothing is marked as saved.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "ArchiveScenarios.h"
#include "platform/WinTypes.h"
#include "support/StationScenario.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using namespace archcmd;
using scenario::Station;
using scenario::ZipSettings;
using Lines = std::vector<std::string>;

namespace {

const std::string kNotZip = "not a ZIP archive, whatever its name says\n";

struct Case {
  std::string name;
  std::string command;
  std::function<ZipSettings()> settings;
  std::function<void(Station&)> prepare;
  std::function<std::string(Station&)> answers;
  ExpectedRun steps;
  Lines intermediateLeft;  // ARCHIVE\2004 afterwards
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
         fs::create_directories(st.disk(1) / "2004");
         std::ofstream(st.disk(1) / "2004/200403RES.ZIP") << kNotZip;
       },
       [](Station&) { return std::string("month 2004-03\nok\nmedium A:\nyes\n"); },
       seq(begin(), journaledBox("Архивация на съемный диск", kInsertA, 0x31),
           journaledBox("Создание архива ZIP:Март-2004", kR + ":Архив уже существует. Продолжить?", 0x24, 6),
           line("ERROR\tНет доступа к выбранному устройству!")),
       {"200403.LOG"}, {"2004", "2004/200403RES.ZIP"}},
      {"no diskette at all: the folder cannot be made and the command ends", "idBackupZip", straightToDisk,
       [](Station&) {}, [](Station&) { return std::string("month 2004-03\nmedium A:\nok\n"); },
       seq(begin(), journaledBox("Архивация на съемный диск", kInsertA, 0x31),
           journaledBox("Создание архива ZIP", kR + ":Не могу создать папку", 0x10)),
       {"200403.LOG"}, {}},
      {"a stray file under the archive's name is left as it was", "idBackupZip", [] { return ZipSettings{}; },
       [](Station& st) {
         fs::create_directories(st.root() / "ARCHIVE/2004");
         std::ofstream(st.root() / "ARCHIVE/2004/200403RES.ZIP") << kNotZip;
       },
       [](Station&) { return std::string("month 2004-03\nyes\n"); },
       seq(begin(),
           journaledBox("Создание архива ZIP:Март-2004", kR + ":Архив уже существует. Продолжить?", 0x24, 6),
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
    EXPECT_EQ(scenario::filesBelow(st.root() / "ARCHIVE/2004"), c.intermediateLeft);
    Lines onDisk;
    for (const auto& entry : fs::recursive_directory_iterator(st.disk(1)))
      onDisk.push_back(fs::relative(entry.path(), st.disk(1)).string());
    EXPECT_EQ(onDisk, c.disketteLeft);
    // A file that was there before is left byte for byte.
    for (const fs::path& old : {st.root() / "ARCHIVE/2004/200403RES.ZIP", st.disk(1) / "2004/200403RES.ZIP"}) {
      if (fs::exists(old)) {
        EXPECT_EQ(testing_support::readHostFile(old), kNotZip);
      }
    }
  }
}

TEST(ComponentErrors, ADisketteTooSmallForTheRawArchiveEndsTheCommand) {
  // The sample month's raw archive (about 1.8 MB) does not fit the 1.44 MB
  // diskette beside the results archive. Written straight onto the
  // diskette, the engine's run fails: whether the archive is new or already
  // there, the command ends with the reason, the old archive keeps what it
  // held, and nothing of the month is taken for saved.
  const std::string kFull = "ERROR\tНевозможно заменить архив A:\\\\2004\\\\200403RAW.ZIP.\\nНедостаточно места на диске.";
  struct FullCase {
    std::string name;
    bool rawArchiveThere;
  };
  for (const FullCase& c : {FullCase{"a new raw archive", false}, FullCase{"an existing raw archive", true}}) {
    SCOPED_TRACE(c.name);
    testing_support::TempDir tmp;
    Station st(tmp);
    st.configure(straightToDisk());
    const int nRes = resultFiles(st);
    Lines onDisk = {"2004/200403RES.ZIP"};
    if (c.rawArchiveThere) {
      fs::create_directories(st.disk(1) / "2004");
      ASSERT_EQ(scenario::runShell("cd '" + st.root().string() + "' && zip -q '" +
                                   (st.disk(1) / "2004/200403RAW.ZIP").string() + "' DATA/0403/0403010A.ST1"),
                0);
      onDisk.insert(onDisk.begin(), "2004/200403RAW.ZIP");
    }

    const auto r = st.run("idBackupZip", std::string("month 2004-03\nok\nyes\nok\n") + (c.rawArchiveThere ? "yes\n" : ""));
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    auto steps = seq(begin(), p1(), r6(nRes, nRes), w0(), p1());
    if (c.rawArchiveThere)
      steps.push_back(
          journaledBox("Создание архива ZIP:Март-2004", kW + ":Архив уже существует. Продолжить?", 0x24, 6));
    steps.push_back(line(kFull));
    EXPECT_EQ(joined(r.lines), joined(dialogLines(steps)));
    expectJournal(st.journal("200403"), journalLines(steps));

    EXPECT_EQ(scenario::filesBelow(st.disk(1)), onDisk) << "no half archive, no work file";
    EXPECT_TRUE(scenario::unzipTests(st.disk(1) / "2004/200403RES.ZIP"));
    if (c.rawArchiveThere) {
      EXPECT_EQ(scenario::entriesOf(st.disk(1) / "2004/200403RAW.ZIP"), (Lines{"DATA/0403/0403010A.ST1"}));
    }
    EXPECT_EQ(scenario::filesBelow(st.root() / "ARCHIVE/2004"), (Lines{"200403.LOG"})) << "no marker";
    EXPECT_TRUE(st.attributes("C:\\STATION\\DATA\\0403\\0403010A.ST1") & plat::FILE_ATTRIBUTE_ARCHIVE);
  }
}

}  // namespace
