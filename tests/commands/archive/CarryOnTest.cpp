// Carrying the intermediate archives on: multi-volume sets over several
// simulated diskettes (the create command's follow-up with ZipSpan), and the
// copy command "На съемный диск" on archives left by an update.

#include <gtest/gtest.h>

#include <filesystem>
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

// Station-side path with a trailing backslash, so a bare file name can be appended directly for
// attributes(). The folder listings below reach the same folder through the host path st.root() /
// "ARCHIVE/2004".
const std::string kIntermediate = "C:\\STATION\\ARCHIVE\\2004\\";
// The journal line of a finished set is this text plus ":OK". For a failed raw set, kSpanRaw is
// the title of the error box instead.
const std::string kSpanRes = "Создание многотомного архива с результатами обработки";
const std::string kSpanRaw = "Создание многотомного архива с \"сырыми\" данными";

// One line of the scripted answers. It changes the diskette but answers no box, so an "ok" or
// "cancel" for the waiting prompt has to follow it.
std::string medium(const fs::path& disk) { return "medium A: " + disk.string() + "\n"; }

// With clean set, each intermediate archive that was saved is deleted through a question of the
// shell, so the answers need one closing "yes" per saved archive.
ZipSettings spanning() {
  ZipSettings s;
  s.span = true;
  s.clean = true;
  return s;
}

TEST(SpanMonthArchive, TheRawArchiveGoesOverThreeDisketteTheResultsFitOne) {
  testing_support::TempDir tmp;
  Station st(tmp);
  st.configure(spanning());
  // At 700000 bytes a disk, the raw archive of about 1.8 MB needs three volumes, while the results
  // archive fits on one disk.
  st.setDisketteCapacity(700000);
  fs::create_directories(st.disk(1) / "2004");  // an old folder: the set is written in the root
  const int nRes = resultFiles(st), nRaw = rawFiles(st);

  // The answers are consumed in the order of the expected steps: "yes" to w0, "ok" to p2 and to
  // disk 1 of the results, then disk 2 goes in for "ok" to p2 and to raw disk 1, disk 3 for raw
  // disk 2, and disk 4 for raw disk 3. A missing or extra line shifts every later answer.
  const std::string answers = "month 2004-03\nyes\n"  // raw data
                              "ok\nok\n"              // results: insert disk, disk 1 of the set
                              + medium(st.disk(2)) + "ok\nok\n" + medium(st.disk(3)) + "ok\n" + medium(st.disk(4)) +
                              "ok\n"
                              "yes\nyes\n";  // the shell's deletions of the intermediate archives
  const auto r = st.run("idBackupZip", answers);
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  // One list of steps serves both checks: dialogLines gives what the run must print, journalLines
  // what the month's journal must hold.
  const auto steps = seq(begin(), r6(nRes, nRes), w0(), w6(nRaw, nRaw), p2(), spanDisk(1),
                         journalLine(kSpanRes + ":OK"), p2(), spanDisk(1), spanDisk(2), spanDisk(3),
                         journalLine(kSpanRaw + ":OK"), deleted(true, true), deleted(false, true), c1());
  EXPECT_EQ(joined(r.lines), joined(dialogLines(steps)));
  expectJournal(st.journal("200403"), journalLines(steps));

  // The results fit the first disk: one plain archive, the disk unlabelled.
  EXPECT_TRUE(scenario::unzipTests(st.disk(1) / "200403RES.ZIP"));
  EXPECT_EQ(Station::labelOf(st.disk(1)), "");
  // is_empty throws when the folder does not exist, so this also proves that the old folder
  // survived.
  EXPECT_TRUE(fs::is_empty(st.disk(1) / "2004"));
  // The raw data: three volumes of one name, told apart by their labels.
  std::vector<fs::path> volumes;
  for (int disk = 2; disk <= 4; ++disk) {
    SCOPED_TRACE(disk);
    EXPECT_EQ(scenario::filesBelow(st.disk(disk)), (Lines{".windows-label", "200403RAW.ZIP"}));
    // Disk 1 went to the results, so volume numbers run one behind the disk numbers: disk 2
    // carries "PKBACK# 001" and disk 4 "PKBACK# 003".
    EXPECT_EQ(Station::labelOf(st.disk(disk)), "PKBACK# 00" + std::to_string(disk - 1));
    volumes.push_back(st.disk(disk) / "200403RAW.ZIP");
  }
  EXPECT_TRUE(scenario::sevenZipTestsSet(volumes, tmp.path() / "set"));

  // Both ZIP files are gone because of clean; the two BKM markers stay as the sign that each half
  // was saved.
  EXPECT_EQ(scenario::filesBelow(st.root() / "ARCHIVE/2004"), (Lines{"200403.LOG", "200403RAW.BKM", "200403RES.BKM"}));
}

TEST(SpanMonthArchive, WithoutRawSeparatelyTheRawSetStartsAtTheWritersOwnPrompt) {
  testing_support::TempDir tmp;
  Station st(tmp);
  ZipSettings s;
  // spanning() is not used here because it would also turn on clean, and this test needs the
  // intermediate archives afterwards.
  s.span = true;
  s.rawSeparately = false;
  s.askRaw = false;
  st.configure(s);  // diskettes of 1.44 MB, intermediate archives kept
  const int nRes = resultFiles(st), nRaw = rawFiles(st);

  // Only one p2 is answered, before the results. With rawSeparately off, disk 2 goes in straight
  // for the raw set's own disk 1 prompt, and disk 3 for its disk 2. No "yes" follows, as nothing
  // is deleted.
  const auto r = st.run("idBackupZip", "month 2004-03\nok\nok\n" + medium(st.disk(2)) + "ok\n" +
                                           medium(st.disk(3)) + "ok\n");
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  const auto steps = seq(begin(), r6(nRes, nRes), w6(nRaw, nRaw), p2(), spanDisk(1), journalLine(kSpanRes + ":OK"),
                         spanDisk(1), spanDisk(2), journalLine(kSpanRaw + ":OK"), c1());
  EXPECT_EQ(joined(r.lines), joined(dialogLines(steps)));
  expectJournal(st.journal("200403"), journalLines(steps));
  EXPECT_EQ(Station::labelOf(st.disk(2)), "PKBACK# 001");
  EXPECT_EQ(Station::labelOf(st.disk(3)), "PKBACK# 002");
  EXPECT_TRUE(scenario::sevenZipTestsSet({st.disk(2) / "200403RAW.ZIP", st.disk(3) / "200403RAW.ZIP"},
                                         tmp.path() / "set"));
  // Both intermediate archives stay, marked as saved.
  for (const char* name : {"200403RES.ZIP", "200403RAW.ZIP"})
    EXPECT_EQ(st.attributes(kIntermediate + name), plat::FILE_ATTRIBUTE_NORMAL) << name;
}

TEST(SpanMonthArchive, ACancelledDiskPromptLeavesTheHalfUnsaved) {
  testing_support::TempDir tmp;
  Station st(tmp);
  ZipSettings s = spanning();
  s.askRaw = false;
  st.configure(s);
  const int nRes = resultFiles(st), nRaw = rawFiles(st);

  // The second "ok" pair is split by the change to disk 2: the later "ok" answers p2, and "cancel"
  // the raw set's disk 1 prompt. The single "yes" is for deleting the results archive, the only
  // one saved.
  const auto r = st.run("idBackupZip", "month 2004-03\nok\nok\n" + medium(st.disk(2)) + "ok\ncancel\nyes\n");
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  // The 2 in spanDisk(1, 2) is the Cancel answer of a Windows message box.
  const auto steps =
      seq(begin(), r6(nRes, nRes), w6(nRaw, nRaw), p2(), spanDisk(1), journalLine(kSpanRes + ":OK"), p2(),
          spanDisk(1, 2), journaledBox(kSpanRaw, kIntermediate + "200403RAW.ZIP:Не могу создать файл", 0x10),
          deleted(true, true));
  EXPECT_EQ(joined(r.lines), joined(dialogLines(steps)));
  expectJournal(st.journal("200403"), journalLines(steps));

  // The raw archive stays in the intermediate folder, not marked as saved,
  // and the month's raw data keeps no marker.
  EXPECT_EQ(scenario::filesBelow(st.root() / "ARCHIVE/2004"), (Lines{"200403.LOG", "200403RAW.ZIP", "200403RES.BKM"}));
  // The archive attribute is still set here, whereas a saved archive is left with
  // FILE_ATTRIBUTE_NORMAL.
  EXPECT_TRUE(st.attributes(kIntermediate + "200403RAW.ZIP") & plat::FILE_ATTRIBUTE_ARCHIVE);
  EXPECT_TRUE(scenario::filesBelow(st.disk(2)).empty()) << "no file was created";
}

// The copy command runs on the archives an update left in the intermediate
// folder; the journal before its run is answered.
std::string updateMonth(Station& st) {
  const auto r = st.run("idUpdateZip", "month 2004-03\nyes\nyes\nyes\n");
  EXPECT_EQ(r.status, 0) << r.out;
  // Callers cut this many characters off the later journal to see only the copy command's lines,
  // which relies on the journal being appended to.
  return st.journal("200403");
}

const Expected kFirstPrompt = plainBox("Копирование на съемный диск", kInsertA, 0x31);
// The answers are Windows button codes: 6 is Yes and 7 is No.
Expected rawQuestion(int answer = 6) {
  return journaledBox("Сохранение архива \"сырых\"", "Продолжить?", 0x24, answer);
}
// Expected only when both archives were copied; a run that leaves one out ends without it.
const Expected kCopyDone = journaledBox(kCaption, "Сохранение промежуточного архива:OK", 0x0);

TEST(ZipCopyCommand, BothArchivesOntoTheDisketteThenTheIntermediateCopiesDeleted) {
  testing_support::TempDir tmp;
  Station st(tmp);
  ZipSettings s;
  s.clean = true;
  st.configure(s);
  // The copy is not split here, and the raw archive alone, at about 1.8 MB, would overflow the
  // default 1.44 MB diskette.
  st.setDisketteCapacity(kWholeMonthDiskette);
  const std::string before = updateMonth(st);
  // In order: "ok" to the first prompt, "yes" to the raw question, "ok" to p2, then "yes" to each
  // of the two deletions.
  const auto r = st.run("idZIPCopy", "month 2004-03\nok\nyes\nok\nyes\nyes\n");
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  const auto steps = seq(begin(), kFirstPrompt, copied(true, "A:\\"), rawQuestion(), p2(), copied(false, "A:\\"),
                         deleted(true, true), deleted(false, true), kCopyDone);
  EXPECT_EQ(joined(r.lines), joined(dialogLines(steps)));
  expectJournal(st.journal("200403").substr(before.size()), journalLines(steps));
  EXPECT_TRUE(scenario::unzipTests(st.disk(1) / "2004/200403RES.ZIP"));
  EXPECT_TRUE(scenario::unzipTests(st.disk(1) / "2004/200403RAW.ZIP"));
  EXPECT_EQ(scenario::filesBelow(st.root() / "ARCHIVE/2004"),
            (Lines{"200403.LOG", "200403RAW.BKM", "200403RES.BKM"}));
}

// In each case exactly one of the two archives reaches the diskette, so exactly one is deleted and
// kCopyDone is missing from the steps.
TEST(ZipCopyCommand, WhatIsNotCopiedStaysAndThereIsNoClosingBox) {
  struct Case {
    std::string name;
    bool rawSeparately;
    // Holds only the middle of the script; the loop adds the month line in front and the
    // deletion's "yes" at the end.
    std::string answers;
    std::function<ExpectedRun()> steps;
    Lines onDisk;
    Lines left;
  };
  const std::string resPath = kIntermediate + "200403RES.ZIP";
  const Case cases[] = {
      {"first prompt cancelled: the raw archive follows without one", false, "cancel\nyes\n",
       [] { return seq(begin(), plainBox("Копирование на съемный диск", kInsertA, 0x31, 2), rawQuestion(),
                       copied(false, "A:\\"), deleted(false, true)); },
       {"2004/200403RAW.ZIP"}, {"200403.LOG", "200403RAW.BKM", "200403RES.BKM", "200403RES.ZIP"}},
      {"raw data refused", true, "ok\nno\n",
       [] { return seq(begin(), kFirstPrompt, copied(true, "A:\\"), rawQuestion(7), deleted(true, true)); },
       {"2004/200403RES.ZIP"}, {"200403.LOG", "200403RAW.BKM", "200403RAW.ZIP", "200403RES.BKM"}},
      {"the results' intermediate archive is gone: only the raw one goes", true, "ok\nyes\nok\n",
       [resPath] {
         // The missing file does not end the command: the attempt is journaled, the error box
         // takes no line from the answers, and the raw question follows as usual.
         return seq(begin(), kFirstPrompt,
                    journalLine("Сохранение архива результатов\t" + resPath + "\tA:\\2004\\200403RES.ZIP"),
                    journaledBox("Сохранение архива результатов", resPath + ":Файл(ы) не найден(ы)", 0x10),
                    rawQuestion(), p2(), copied(false, "A:\\"), deleted(false, true));
       },
       {"2004/200403RAW.ZIP"}, {"200403.LOG", "200403RAW.BKM", "200403RES.BKM"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing_support::TempDir tmp;
    Station st(tmp);
    ZipSettings s;
    s.clean = true;
    s.rawSeparately = c.rawSeparately;
    st.configure(s);
    st.setDisketteCapacity(kWholeMonthDiskette);
    std::string before = updateMonth(st);
    // The case is picked by the word "gone" in its name, so renaming it changes what is tested.
    // The removal has to come after the update, which creates the file, and before the copy.
    if (c.name.find("gone") != std::string::npos) fs::remove(st.root() / "ARCHIVE/2004/200403RES.ZIP");

    const auto r = st.run("idZIPCopy", "month 2004-03\n" + c.answers + "yes\n");  // + the shell's question
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    const auto steps = c.steps();
    EXPECT_EQ(joined(r.lines), joined(dialogLines(steps)));
    expectJournal(st.journal("200403").substr(before.size()), journalLines(steps));
    EXPECT_EQ(scenario::filesBelow(st.disk(1)), c.onDisk);
    // The BKM markers are expected in every case, even for an archive that was not copied, because
    // the update had already left them.
    EXPECT_EQ(scenario::filesBelow(st.root() / "ARCHIVE/2004"), c.left);
  }
}

}  // namespace
