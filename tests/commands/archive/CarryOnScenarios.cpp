// Carrying the intermediate archives on: multi-volume sets over several
// diskettes (the creation's follow-up with SPAN), and the copy command "На
// съемный диск" on the archives an update left in the intermediate folder.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "ArchiveRows.h"
#include "platform/WinTypes.h"

namespace scenarios {
namespace {

using V = std::vector<std::string>;

constexpr const char* kIntermediate = "C:\\STATION\\ARCHIVE\\2004\\";
const std::string kSpanResults = "Создание многотомного архива с результатами обработки";
const std::string kSpanRaw = "Создание многотомного архива с \"сырыми\" данными";
const V kMarkersOnly = {"200403.LOG", "200403RAW.BKM", "200403RES.BKM"};
constexpr uint64_t kDiskette = 1457664;  // 1.44 MB

ZipSettings spanning() {
  ZipSettings s;
  s.span = true;
  s.clean = true;
  return s;
}

// The archive's entries are the half's files of the month, under their
// folder below the station ("DATA/0403/0403010A.ST1").
void expectHalf(Station& s, const V& entries, const std::string& monthFolder) {
  V sorted = entries, files;
  std::sort(sorted.begin(), sorted.end());
  for (const std::string& name : s.tree("c/STATION/" + monthFolder)) files.push_back(monthFolder + "/" + name);
  EXPECT_EQ(sorted, files);
}

class SpanMonthArchive : public ScenarioTable {};

TEST_P(SpanMonthArchive, Scenarios) {
  const auto [r, w] = sampleMonthCounts();
  ZipSettings together = spanning();
  together.clean = false;
  together.rawSeparately = false;
  together.askRaw = false;
  ZipSettings noQuestion = spanning();
  noQuestion.askRaw = false;
  ZipSettings kept = noQuestion;
  kept.clean = false;

  runScenarios({
      {"the raw archive goes over three diskettes, the results fit one", spanning().settings(),
       [](Station& s) {
         s.sampleMonth();
         s.limitDiskette(700000);
         s.spareDiskettes(3);
         s.make("a/2004");  // an old folder: the set is written in the root
       },
       {{"idBackupZip",
         "month 2004-03\nyes\n"  // the raw data
         "ok\nok\n"              // the results: the diskette, disk 1 of the set
         "ok\nmedium A: disk2\nok\nmedium A: disk3\nok\nmedium A: disk4\nok\n"
         "yes\nyes\n",  // the shell's deletions of the intermediate archives
         seq(monthChosen(), r6(r, r), w0(), w6(w, w), p2(), spanDisk(1), journalLine(kSpanResults + ":OK"), p2(),
             spanDisk(1), spanDisk(2), spanDisk(3), journalLine(kSpanRaw + ":OK"), deleted(true, true),
             deleted(false, true), c1())}},
       [](Station& s) {
         // The results fit the first diskette: one plain archive, no label.
         expectHalf(s, s.archiveEntries("a/200403RES.ZIP"), "RESULT/0403");
         EXPECT_EQ(s.tree("a"), (V{"2004", "200403RES.ZIP"}));
         EXPECT_EQ(s.labelOf("a"), "");
         // The raw data: three volumes of one name, told apart by their labels.
         V volumes;
         for (int disk = 2; disk <= 4; ++disk) {
           const std::string folder = "disk" + std::to_string(disk);
           SCOPED_TRACE(folder);
           EXPECT_EQ(s.tree(folder), (V{".windows-label", "200403RAW.ZIP"}));
           EXPECT_EQ(s.labelOf(folder), "PKBACK# 00" + std::to_string(disk - 1));
           volumes.push_back(folder + "/200403RAW.ZIP");
         }
         expectHalf(s, s.spannedSetEntries(volumes), "DATA/0403");
         EXPECT_EQ(s.tree("c/STATION/ARCHIVE/2004"), kMarkersOnly);
         EXPECT_EQ(s.trashed(), (V{"200403RAW.ZIP", "200403RES.ZIP"}));
       }},

      {"without raw separately the raw set starts at the writer's own prompt", together.settings(),
       [](Station& s) {
         s.sampleMonth();
         s.limitDiskette(kDiskette);
         s.spareDiskettes(2);
       },
       {{"idBackupZip", "month 2004-03\nok\nok\nmedium A: disk2\nok\nmedium A: disk3\nok\n",
         seq(monthChosen(), r6(r, r), w6(w, w), p2(), spanDisk(1), journalLine(kSpanResults + ":OK"), spanDisk(1),
             spanDisk(2), journalLine(kSpanRaw + ":OK"), c1())}},
       [](Station& s) {
         EXPECT_EQ(s.labelOf("disk2"), "PKBACK# 001");
         EXPECT_EQ(s.labelOf("disk3"), "PKBACK# 002");
         expectHalf(s, s.spannedSetEntries({"disk2/200403RAW.ZIP", "disk3/200403RAW.ZIP"}), "DATA/0403");
         // Both intermediate archives stay, marked as saved.
         for (const char* name : {"200403RES.ZIP", "200403RAW.ZIP"})
           EXPECT_EQ(s.attributesOf(kIntermediate + std::string(name)), plat::FILE_ATTRIBUTE_NORMAL) << name;
       }},

      {"a cancelled disk prompt leaves the half unsaved", noQuestion.settings(),
       [](Station& s) { s.sampleMonth(); },
       {{"idBackupZip", "month 2004-03\nok\nok\nok\ncancel\nyes\n",
         seq(monthChosen(), r6(r, r), w6(w, w), p2(), spanDisk(1), journalLine(kSpanResults + ":OK"), p2(),
             spanDisk(1, "cancel"),
             journaledBox(kSpanRaw, kIntermediate + std::string("200403RAW.ZIP:Не могу создать файл"), 0x10),
             deleted(true, true))}},
       [](Station& s) {
         // The raw archive stays in the intermediate folder, not marked as
         // saved, and the month's raw data keeps no marker.
         EXPECT_EQ(s.tree("c/STATION/ARCHIVE/2004"), (V{"200403.LOG", "200403RAW.ZIP", "200403RES.BKM"}));
         EXPECT_TRUE(s.attributesOf(kIntermediate + std::string("200403RAW.ZIP")) & plat::FILE_ATTRIBUTE_ARCHIVE);
         EXPECT_EQ(s.tree("a"), V{"200403RES.ZIP"}) << "nothing of the raw set was written";
       }},

      // Two sets of one layout: the month's set, then a second one carried
      // on by "На съемный диск" onto diskettes of the first. A disk of the
      // first set is a used diskette, written over; the second set's own
      // disk 1, left in the drive when its disk 2 is asked for, is
      // recognised and asked for again (written over, it would leave a set
      // without its first disk, reported as written).
      {"a second set over the first's diskettes: its own disk left in is asked for again", kept.settings(),
       [](Station& s) {
         s.sampleMonth();
         s.limitDiskette(700000);
         s.spareDiskettes(5);
       },
       {{"idBackupZip",
         "month 2004-03\nok\nok\n"
         "ok\nmedium A: disk2\nok\nmedium A: disk3\nok\nmedium A: disk4\nok\n",
         seq(monthChosen(), r6(r, r), w6(w, w), p2(), spanDisk(1), journalLine(kSpanResults + ":OK"), p2(),
             spanDisk(1), spanDisk(2), spanDisk(3), journalLine(kSpanRaw + ":OK"), c1())},
        {"idZIPCopy",
         "month 2004-03\nok\nmedium A: disk5\nok\n"
         "ok\nmedium A: disk3\nok\nok\nmedium A: disk4\nok\nmedium A: disk6\nok\n",
         seq(monthChosen(), plainBox("Копирование на съемный диск", kInsertA, 0x31), spanDisk(1),
             journalLine(kSpanResults + ":OK"), p2(), spanDisk(1), spanDisk(2), ownDiskAgain(1, 2), spanDisk(3),
             journalLine(kSpanRaw + ":OK"), journaledBox(kCaption, "Сохранение промежуточного архива:OK", 0x0))}},
       [](Station& s) {
         V second;
         for (int disk : {3, 4, 6}) {
           const std::string folder = "disk" + std::to_string(disk);
           second.push_back(folder + "/200403RAW.ZIP");
           EXPECT_EQ(s.labelOf(folder), "PKBACK# 00" + std::to_string(second.size())) << folder;
         }
         expectHalf(s, s.spannedSetEntries(second), "DATA/0403");
         // What is left of the first set: its disk 1.
         EXPECT_EQ(s.labelOf("disk2"), "PKBACK# 001");
       }},
  }, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Ways, SpanMonthArchive, testing::ValuesIn(scenarioWays()), wayName);

// The update that leaves both archives in the intermediate folder, for the
// copy command to carry on.
Step updateMonth() {
  const auto [r, w] = sampleMonthCounts();
  return {"idUpdateZip", "month 2004-03\nyes\nyes\nyes\n",
          seq(monthChosen(), r5(), r6(r, r), w0(), w5(), w6(w, w), c1(true))};
}

const Expected kFirstPrompt = plainBox("Копирование на съемный диск", kInsertA, 0x31);
Expected rawQuestion(ButtonAnswer answer = "yes") {
  return journaledBox("Сохранение архива \"сырых\"", "Продолжить?", 0x24, answer);
}
const Expected kCopyDone = journaledBox(kCaption, "Сохранение промежуточного архива:OK", 0x0);

Step copy(const std::string& answers, ExpectedRun expect, std::function<void(Station&)> before = {}) {
  return {"idZIPCopy", "month 2004-03\n" + answers, std::move(expect), 0, std::move(before)};
}

class ZipCopyCommand : public ScenarioTable {};

TEST_P(ZipCopyCommand, Scenarios) {
  ZipSettings clean;
  clean.clean = true;
  ZipSettings cleanTogether = clean;
  cleanTogether.rawSeparately = false;
  const std::string results = std::string(kIntermediate) + "200403RES.ZIP";
  const auto month = [](Station& s) { s.sampleMonth(); };

  runScenarios({
      {"both archives onto the diskette, then the intermediate copies deleted", clean.settings(), month,
       {updateMonth(),
        copy("ok\nyes\nok\nyes\nyes\n",
             seq(monthChosen(), kFirstPrompt, copied(true, "A:\\"), rawQuestion(), p2(), copied(false, "A:\\"),
                 deleted(true, true), deleted(false, true), kCopyDone))},
       [](Station& s) {
         expectHalf(s, s.archiveEntries("a/2004/200403RES.ZIP"), "RESULT/0403");
         expectHalf(s, s.archiveEntries("a/2004/200403RAW.ZIP"), "DATA/0403");
         EXPECT_EQ(s.tree("c/STATION/ARCHIVE/2004"), kMarkersOnly);
       }},

      {"first prompt cancelled: the raw archive follows without one", cleanTogether.settings(), month,
       {updateMonth(),
        copy("cancel\nyes\nyes\n", seq(monthChosen(), plainBox("Копирование на съемный диск", kInsertA, 0x31, "cancel"),
                                       rawQuestion(), copied(false, "A:\\"), deleted(false, true)))},
       [](Station& s) {
         EXPECT_EQ(s.tree("a"), (V{"2004", "2004/200403RAW.ZIP"}));
         EXPECT_EQ(s.tree("c/STATION/ARCHIVE/2004"), (V{"200403.LOG", "200403RAW.BKM", "200403RES.BKM", "200403RES.ZIP"}));
       }},

      {"raw data refused", clean.settings(), month,
       {updateMonth(),
        copy("ok\nno\nyes\n",
             seq(monthChosen(), kFirstPrompt, copied(true, "A:\\"), rawQuestion("no"), deleted(true, true)))},
       [](Station& s) {
         EXPECT_EQ(s.tree("a"), (V{"2004", "2004/200403RES.ZIP"}));
         EXPECT_EQ(s.tree("c/STATION/ARCHIVE/2004"), (V{"200403.LOG", "200403RAW.BKM", "200403RAW.ZIP", "200403RES.BKM"}));
       }},

      {"the results' intermediate archive is gone: only the raw one goes", clean.settings(), month,
       {updateMonth(),
        copy("ok\nyes\nok\nyes\n",
             seq(monthChosen(), kFirstPrompt,
                 journalLine("Сохранение архива результатов\t" + results + "\tA:\\2004\\200403RES.ZIP"),
                 journaledBox("Сохранение архива результатов", results + ":Файл(ы) не найден(ы)", 0x10), rawQuestion(),
                 p2(), copied(false, "A:\\"), deleted(false, true)),
             [](Station& s) { std::filesystem::remove(std::filesystem::u8path(s.host("c/STATION/ARCHIVE/2004/200403RES.ZIP"))); })},
       [](Station& s) {
         EXPECT_EQ(s.tree("a"), (V{"2004", "2004/200403RAW.ZIP"}));
         EXPECT_EQ(s.tree("c/STATION/ARCHIVE/2004"), kMarkersOnly);
       }},
  }, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Ways, ZipCopyCommand, testing::ValuesIn(scenarioWays()), wayName);

}  // namespace
}  // namespace scenarios
