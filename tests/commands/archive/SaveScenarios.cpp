// "На съемный диск" end to end.

#include <gtest/gtest.h>

#include "ScenarioRunner.h"
#include "platform/DateTime.h"
#include "platform/Ports.h"
#include "platform/WinTypes.h"

namespace scenarios {
namespace {

using V = std::vector<std::string>;
// These two titles appear in three places: as the title of the shell's copy, in front of the
// result in each half's message box, and (the raw one) in the question asked before the raw half.
// A changed wording therefore shows in almost every scenario below.
constexpr const char* kResults = "Сохранение результатов зондирования";
constexpr const char* kRaw = "Сохранение \"сырых\" данных зондирования";
constexpr const char* kDisk = "Копирование на съемный диск";
constexpr const char* kInsert = "Вставьте дискету в дисковод A";

// Three files for each half, each holding its own relative path as its text (22 bytes for a raw
// file, 24 for a result). Two scenarios pass this function itself as their setup, so it must keep
// the signature of one.
void month(Station& s) {
  for (const char* name : {"RESULT\\0403\\0403011A.RE1", "RESULT\\0403\\0403011A.ED1", "RESULT\\0403\\0403011A.CMT",
                           "DATA\\0403\\0403011A.ST1", "DATA\\0403\\0403011A.TL1", "DATA\\0403\\0403011A.CR1"})
    s.put(name, name);
}

// The journal line expected for one copy by the shell. The month is fixed in it, so it matches
// only scenarios that answer "month 2004-03".
std::string shellCopy(const std::string& title) { return "SHELL\tcopy\t0x300\t" + title + ":Март-2004"; }

// Compared for equality below: a marker with the archive bit, or with one of these three missing,
// fails.
constexpr uint32_t kMarker = plat::FILE_ATTRIBUTE_READONLY | plat::FILE_ATTRIBUTE_HIDDEN | plat::FILE_ATTRIBUTE_SYSTEM;

// Adds nothing to its base; it gives the suite a name of its own, to which the ways are bound at
// the end of the file.
class SaveToRemovable : public ScenarioTable {};

TEST_P(SaveToRemovable, Scenarios) {
  Settings diskette;
  Settings askRaw;
  askRaw.askRaw = true;
  Settings hardDisk;
  hardDisk.saveDir = "C:\\SAVE\\";

  // An entry holds its title, settings, setup, the commands with their answers and expected
  // dialog, and a last check, which may be nullptr when the dialog says enough. The answers cover
  // only the boxes where a choice matters: in the first entry the single "ok" goes to the insert
  // prompt, and the message boxes after it are expected as "ok" with no answer given.
  runScenarios({
      {"both halves onto the diskette, marked as saved, old markers replaced", diskette,
       [](Station& s) {
         month(s);
         s.marker("RES.BKM");
         s.marker("RAW.BKM");
       },
       {{"idBackUp", "month 2004-03\nok\n",
         seq(monthChosen(),
             journaledBox(kDisk, kInsert, 0x31, "ok"),
             line(shellCopy(kResults)),
             journaledBox(kCaption, std::string(kResults) + ":OK", 0, "ok"),
             line(shellCopy(kRaw)),
             journaledBox(kCaption, std::string(kRaw) + ":OK", 0, "ok"),
             journaledBox(kCaption, "Сохранение файлов ПО ВЕРГА:OK", 0, "ok"))}},
       [](Station& s) {
         // The whole tree is compared, so a stray or work file left on the diskette fails too. The
         // list goes by name, DATA first, although the results are copied first.
         EXPECT_EQ(s.tree("a"), (V{"DATA", "DATA/0403", "DATA/0403/0403011A.CR1", "DATA/0403/0403011A.ST1",
                                   "DATA/0403/0403011A.TL1", "RESULT", "RESULT/0403", "RESULT/0403/0403011A.CMT",
                                   "RESULT/0403/0403011A.ED1", "RESULT/0403/0403011A.RE1"}));
         // The saved mark is a cleared archive bit on the source. The copy on the diskette keeps
         // the bit, so the two sides must differ after a good save.
         EXPECT_EQ(s.attributesOf("A:\\DATA\\0403\\0403011A.CR1"), plat::FILE_ATTRIBUTE_ARCHIVE);
         EXPECT_EQ(s.attributesOf("C:\\STATION\\DATA\\0403\\0403011A.CR1"), plat::FILE_ATTRIBUTE_NORMAL);
         EXPECT_EQ(s.attributesOf("C:\\STATION\\RESULT\\0403\\0403011A.CMT"), plat::FILE_ATTRIBUTE_NORMAL);
         for (const char* marker : {"C:\\STATION\\ARCHIVE\\2004\\200403RES.BKM", "C:\\STATION\\ARCHIVE\\2004\\200403RAW.BKM"}) {
           EXPECT_EQ(s.attributesOf(marker), kMarker) << marker;
           EXPECT_EQ(plat::fs().fileSize(marker), 0) << marker;
           // The age tells a marker written by this run from one with a date of the station's
           // month; existence alone would prove nothing, as the setup already made both.
           EXPECT_GT(plat::fs().fileAge(marker), plat::dateTimeToFileDate(plat::encodeDate(2004, 4, 2))) << marker;
         }
       }},

      {"replace question cancelled: the results half fails, nothing of it is marked", diskette,
       [](Station& s) {
         month(s);
         // A file of the same name already on the diskette is what brings up the shell's replace
         // question.
         s.write("a/RESULT/0403/0403011A.RE1", "old copy");
       },
       {{"idBackUp", "month 2004-03\nok\ncancel\n",
         seq(monthChosen(),
             journaledBox(kDisk, kInsert, 0x31, "ok"),
             line(shellCopy(kResults)),
             plainBox("Подтверждение замены файла",
                      "Эта папка уже содержит файл \"0403011A.RE1\".\r\rЗаменить существующий файл?", 0x10023,
                      "cancel"),
             journaledBox(kCaption, std::string(kResults) + ":Ошибка копирования файла(ов)", 0x10, "ok"),
             line(shellCopy(kRaw)),
             journaledBox(kCaption, std::string(kRaw) + ":OK", 0, "ok"))}},
       [](Station& s) {
         // The cancel ends the whole copy of this half: the notes and the ED1 file, which had no
         // twin on the diskette, are not there either.
         EXPECT_EQ(s.tree("a/RESULT/0403"), V{"0403011A.RE1"});
         EXPECT_EQ(testing_support::readHostFile(s.host("a/RESULT/0403/0403011A.RE1")), "old copy");
         EXPECT_EQ(s.attributesOf("C:\\STATION\\RESULT\\0403\\0403011A.RE1"), plat::FILE_ATTRIBUTE_ARCHIVE);
         // Each half has its own marker, so the failed results leave none while the raw half,
         // copied afterwards, still gets its own. The closing box is expected only when both
         // halves succeed.
         EXPECT_FALSE(s.exists("C:\\STATION\\ARCHIVE\\2004\\200403RES.BKM"));
         EXPECT_TRUE(s.exists("C:\\STATION\\ARCHIVE\\2004\\200403RAW.BKM"));
       }},

      {"diskette full in the middle of the results: no half file, that half neither marked nor closed", diskette,
       [](Station& s) {
         // A diskette of 4000 bytes: the results' first file fits, the second
         // not; the raw files (a few dozen bytes) fit in what is left.
         s.limitDiskette(4000);
         month(s);
         // These two replace the short contents that month() wrote, so they must come after it.
         // RE1 takes 2500 of the 4000 bytes and leaves 1500, too few for ED1.
         s.put("RESULT\\0403\\0403011A.RE1", std::string(2500, 'r'));
         s.put("RESULT\\0403\\0403011A.ED1", std::string(2500, 'e'));
       },
       {{"idBackUp", "month 2004-03\nok\n",
         seq(monthChosen(),
             journaledBox(kDisk, kInsert, 0x31, "ok"),
             line(shellCopy(kResults)),
             plainBox("Ошибка при копировании файла или папки",
                      "Не удается скопировать \"0403011A.ED1\": недостаточно места на диске.", 0x10, "ok"),
             journaledBox(kCaption, std::string(kResults) + ":Ошибка копирования файла(ов)", 0x10, "ok"),
             line(shellCopy(kRaw)),
             journaledBox(kCaption, std::string(kRaw) + ":OK", 0, "ok"))}},
       [](Station& s) {
         // The 24 bytes of the CMT file would have fitted in the 1500 left, yet it is absent: the
         // copy stops at the first file that fails.
         EXPECT_EQ(s.tree("a/RESULT/0403"), V{"0403011A.RE1"});  // whole files only, no work file
         // RE1 stays unmarked although its copy is whole, because marks are set for a half only
         // once all of it is copied.
         for (const char* name : {"C:\\STATION\\RESULT\\0403\\0403011A.RE1", "C:\\STATION\\RESULT\\0403\\0403011A.ED1",
                                  "C:\\STATION\\RESULT\\0403\\0403011A.CMT"})
           EXPECT_EQ(s.attributesOf(name), plat::FILE_ATTRIBUTE_ARCHIVE) << name;
         EXPECT_FALSE(s.exists("C:\\STATION\\ARCHIVE\\2004\\200403RES.BKM"));
         EXPECT_TRUE(s.exists("C:\\STATION\\ARCHIVE\\2004\\200403RAW.BKM"));
         EXPECT_EQ(s.attributesOf("C:\\STATION\\DATA\\0403\\0403011A.ST1"), plat::FILE_ATTRIBUTE_NORMAL);
       }},

      {"raw question answered No after the results", askRaw, month,
       {{"idBackUp", "month 2004-03\nok\nno\n",
         seq(monthChosen(),
             journaledBox(kDisk, kInsert, 0x31, "ok"),
             line(shellCopy(kResults)),
             journaledBox(kCaption, std::string(kResults) + ":OK", 0, "ok"),
             journaledBox("Сохранение файлов ПО ВЕРГА", std::string(kRaw) + "\rПродолжить", 0x24, "no"))}},
       [](Station& s) {
         // The refusal comes after the results are finished, so their marker stands; the raw files
         // stay uncopied and keep their archive bit.
         EXPECT_TRUE(s.exists("C:\\STATION\\ARCHIVE\\2004\\200403RES.BKM"));
         EXPECT_FALSE(s.exists("C:\\STATION\\ARCHIVE\\2004\\200403RAW.BKM"));
         EXPECT_EQ(s.tree("a/DATA"), V{});
         EXPECT_EQ(s.attributesOf("C:\\STATION\\DATA\\0403\\0403011A.ST1"), plat::FILE_ATTRIBUTE_ARCHIVE);
       }},

      {"insert-disk prompt cancelled: the raw half follows without a prompt, no closing box", diskette, month,
       {{"idBackUp", "month 2004-03\ncancel\n",
         seq(monthChosen(),
             journaledBox(kDisk, kInsert, 0x31, "cancel"),
             line(shellCopy(kRaw)),
             journaledBox(kCaption, std::string(kRaw) + ":OK", 0, "ok"))}},
       [](Station& s) {
         // The prompt comes before the shell is called, so a cancel leaves no copy line for the
         // results and nothing on the diskette.
         EXPECT_EQ(s.tree("a/RESULT"), V{});
         EXPECT_FALSE(s.exists("C:\\STATION\\ARCHIVE\\2004\\200403RES.BKM"));
       }},

      {"no raw folder: results saved, no closing box", diskette,
       [](Station& s) {
         month(s);
         // The folder itself has to go: an existing folder without matching files gives a
         // different message, as the results half of the next scenario shows.
         std::filesystem::remove_all(s.host("c/STATION/DATA/0403"));
       },
       {{"idBackUp", "month 2004-03\nok\n",
         seq(monthChosen(),
             journaledBox(kDisk, kInsert, 0x31, "ok"),
             line(shellCopy(kResults)),
             journaledBox(kCaption, std::string(kResults) + ":OK", 0, "ok"),
             journaledBox(kCaption, std::string(kRaw) + ": Папка не найдена", 0x10, "ok"))}},
       nullptr},

      {"a folder named like a raw file comes first: the files after it are copied before they are marked",
       diskette,
       [](Station& s) {
         // The name sorts before 0403011A, so the folder is met first. With no results on the
         // station, the first half ends in "not found" before any insert prompt.
         s.make("c/STATION/DATA/0403/0403000A.ST1");
         s.put("DATA\\0403\\0403011A.ST1", "st");
         s.put("DATA\\0403\\0403011A.TL1", "tl");
       },
       {{"idBackUp", "month 2004-03\n",
         seq(monthChosen(),
             journaledBox(kCaption, std::string(kResults) + ":Файл(ы) не найден(ы)", 0x10, "ok"),
             line(shellCopy(kRaw)),
             journaledBox(kCaption, std::string(kRaw) + ":OK", 0, "ok"))}},
       [](Station& s) {
         // The folder is copied along with the two files, and it must not keep them from being
         // copied and marked.
         EXPECT_EQ(s.tree("a/DATA/0403"), (V{"0403000A.ST1", "0403011A.ST1", "0403011A.TL1"}));
         EXPECT_EQ(s.attributesOf("C:\\STATION\\DATA\\0403\\0403011A.ST1"), plat::FILE_ATTRIBUTE_NORMAL);
       }},

      {"only notes in the results folder, save folder on the hard disk", hardDisk,
       [](Station& s) {
         // A note alone is enough for the results half to count as found and end in OK.
         s.put("RESULT\\0403\\0403011A.CMT", "note");
         s.put("DATA\\0403\\0403011A.ST1", "st");
       },
       {{"idBackUp", "month 2004-03\n",
         seq(monthChosen(),
             line(shellCopy(kResults)),
             journaledBox(kCaption, std::string(kResults) + ":OK", 0, "ok"),
             line(shellCopy(kRaw)),
             journaledBox(kCaption, std::string(kRaw) + ":OK", 0, "ok"),
             journaledBox(kCaption, "Сохранение файлов ПО ВЕРГА:OK", 0, "ok"))}},
       [](Station& s) {
         EXPECT_EQ(s.tree("c/SAVE"), (V{"DATA", "DATA/0403", "DATA/0403/0403011A.ST1", "RESULT", "RESULT/0403",
                                        "RESULT/0403/0403011A.CMT"}));
       }},
  }, GetParam());
}

// Runs the whole table once for each way of starting a command; without this line the suite would
// have no tests to run.
INSTANTIATE_TEST_SUITE_P(Ways, SaveToRemovable, testing::ValuesIn(scenarioWays()), wayName);

}  // namespace
}  // namespace scenarios
