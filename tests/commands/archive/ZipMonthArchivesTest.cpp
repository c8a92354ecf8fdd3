// "Создать" and "Обновить" of "Архив ZIP" run end to end by talvero-batch on
// a generated station: straight onto a diskette, through the intermediate
// folder onto a fixed folder, onto a diskette by copy, in update mode; with
// and without the raw-data settings and the cleaning of the intermediate
// folder. Each scenario checks the dialog lines, the journal, the archives,
// the marks and what is left in the intermediate folder.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "ArchiveScenarios.h"
#include "platform/CodePage.h"
#include "platform/WinTypes.h"
#include "support/StationScenario.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using namespace archcmd;
using scenario::Station;
using scenario::ZipSettings;
using Lines = std::vector<std::string>;

namespace {

// Kept with its trailing backslash, because expectMarks appends bare file names to it.
const std::string kIntermediate = "C:\\STATION\\ARCHIVE\\2004\\";
// Compared as a whole with the listing of the intermediate folder, so an extra file, a missing one
// or a different order fails the scenario. Keep the names sorted.
const Lines kMarkersOnly = {"200403.LOG", "200403RAW.BKM", "200403RES.BKM"};
const Lines kArchivesKept = {"200403.LOG", "200403RAW.BKM", "200403RAW.ZIP", "200403RES.BKM", "200403RES.ZIP"};

// Scenarios built on this expect the archives on the diskette itself and nothing but the journal
// and the markers in the intermediate folder.
ZipSettings straightToDisk() {
  ZipSettings s;
  s.intermediate = "";
  return s;
}
// Drive D: of the station is media/hard on the host, so the copies are looked for below
// media/hard/ZIP/2004. No disk prompt is expected on this way.
ZipSettings toFixedFolder() {
  ZipSettings s;
  s.zipDir = "D:\\ZIP\\";
  return s;
}

// The title names the half, and the answer is the button's number: 6 goes on with the existing
// archive, 7 leaves it alone.
Expected r4(const std::string& title, int answer) {
  return journaledBox("Создание архива ZIP:Март-2004", title + ":Архив уже существует. Продолжить?", 0x24, answer);
}
// Expected in update mode when the results archive is missing; r4 is the opposite case, an archive
// that is already there.
Expected r5(int answer = 6) {
  return journaledBox("Обновление архива ZIP:Март-2004",
                      "Обновление архива ZIP с результатами обработки:Архив не существует. Создать?", 0x24, answer);
}
// The same question for the raw data. It follows the general raw-data question w0, so a missing
// raw archive takes two answers from the script.
Expected w5(int answer = 6) {
  return journaledBox("Обновление архива ZIP:Март-2004",
                      "Обновление архива ZIP с \"сырыми\" данными:Архив не существует. Создать?", 0x24, answer);
}

// The cases fill this aggregate by position, so a field inserted in the middle shifts the values
// of every case. New fields belong at the end with a default, as prepare has.
struct Scenario {
  std::string name;
  ZipSettings settings;
  std::string command;
  // One line for each box that waits for an answer, in the order the boxes appear. The month is
  // not part of it: run puts that line in front.
  std::string answers;
  // Receives the file counts of the untouched sample month, so a case whose prepare step removes a
  // half ignores that half's count.
  std::function<ExpectedRun(int nRes, int nRaw)> steps;
  Lines archives;          // host paths below the station's folder, each a sound archive
  Lines intermediateLeft;  // files in ARCHIVE\2004 afterwards
  bool resultsMarked;
  bool rawMarked;
  std::function<void(Station&)> prepare = nullptr;  // changes the sample month first
};

// The first data file of a half, as a Windows path.
std::string firstFile(const Station& st, const std::string& folder, const char* extStart) {
  // A prepare step may have removed the month's folder, and directory_iterator would throw on a
  // missing path.
  if (!fs::exists(st.root() / folder / "0403")) return "";
  // The iteration order is unspecified, so this is any one matching file. The comparison is a
  // prefix test: ".RE" accepts ".RE1" as well as other extensions that begin the same way.
  for (const auto& e : fs::directory_iterator(st.root() / folder / "0403"))
    if (e.path().extension().string().rfind(extStart, 0) == 0)
      return "C:\\STATION\\" + folder + "\\0403\\" + e.path().filename().string();
  return "";
}

// Checks both directions: a half that was archived must carry its marks, and a half that was
// refused, skipped or switched off must not.
void expectMarks(Station& st, bool results, bool raw) {
  // The marker must have exactly these three attributes, since the comparison below is for
  // equality; a further bit on the file fails it too.
  const uint32_t marker = plat::FILE_ATTRIBUTE_READONLY | plat::FILE_ATTRIBUTE_HIDDEN | plat::FILE_ATTRIBUTE_SYSTEM;
  // INVALID_FILE_ATTRIBUTES is what a missing file reports, so an unmarked half also proves that
  // no marker file was created.
  EXPECT_EQ(st.attributes(kIntermediate + "200403RES.BKM"), results ? marker : plat::INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(st.attributes(kIntermediate + "200403RAW.BKM"), raw ? marker : plat::INVALID_FILE_ATTRIBUTES);
  // Each half is sampled through two kinds of its files, one file of each kind, so that marking
  // just one kind does not pass.
  for (const auto& [folder, ext, marked] : {std::tuple{"RESULT", ".RE", results},
                                            std::tuple{"RESULT", ".CMT", results},
                                            std::tuple{"DATA", ".ST", raw}, std::tuple{"DATA", ".CR", raw}}) {
    SCOPED_TRACE(ext);
    const std::string file = firstFile(st, folder, ext);
    if (file.empty()) continue;  // the scenario removed them
    const uint32_t attr = st.attributes(file);
    // Archiving clears the archive bit, which leaves NORMAL as the whole value. For an unmarked
    // file the bit must still be set, while other bits are tolerated.
    if (marked)
      EXPECT_EQ(attr, plat::FILE_ATTRIBUTE_NORMAL);
    else
      EXPECT_TRUE(attr & plat::FILE_ATTRIBUTE_ARCHIVE) << std::hex << attr;
  }
}

// Every case gets a new folder and a new station, so marks, archives and journal lines of one case
// cannot reach the next.
void run(const Scenario& c) {
  SCOPED_TRACE(c.name);
  testing_support::TempDir tmp;
  Station st(tmp);
  st.configure(c.settings);
  st.setDisketteCapacity(kWholeMonthDiskette);
  // Counted before prepare runs. The half that a case leaves alone keeps its count, and the steps
  // are built from these numbers.
  const int nRes = resultFiles(st), nRaw = rawFiles(st);
  if (c.prepare) c.prepare(st);
  const ExpectedRun steps = c.steps(nRes, nRaw);

  // The first line chooses the month, the rest answers the boxes. With "ok, yes, ok" in the first
  // diskette case, they go to the results' disk prompt, the raw-data question and the raw data's
  // disk prompt.
  const auto r = st.run(c.command, "month 2004-03\n" + c.answers);
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  // One list of steps yields both the dialog lines and the journal lines, so the two expectations
  // cannot drift apart.
  EXPECT_EQ(joined(r.lines), joined(dialogLines(steps)));
  expectJournal(st.journal("200403"), journalLines(steps));

  for (const auto& archive : c.archives) {
    SCOPED_TRACE(archive);
    const fs::path path = st.dir() / archive;
    // A missing archive ends this run at once, without the folder and mark checks below; the
    // calling loop still goes on to the next case.
    ASSERT_TRUE(fs::exists(path));
    EXPECT_TRUE(scenario::unzipTests(path));
    // The file name decides which count applies, so an archive path listed in a case must contain
    // RES.ZIP for the results; anything else is measured as raw data.
    const bool results = archive.find("RES.ZIP") != std::string::npos;
    EXPECT_EQ(scenario::entriesOf(path).size(), static_cast<size_t>(results ? nRes : nRaw));
  }
  EXPECT_EQ(scenario::filesBelow(st.root() / "ARCHIVE/2004"), c.intermediateLeft);
  expectMarks(st, c.resultsMarked, c.rawMarked);
}

TEST(ZipMonthArchives, StraightOntoTheDiskette) {
  // With both raw-data settings off, the second prompt and the raw-data question disappear: the
  // script shrinks from three answers to one.
  ZipSettings together = straightToDisk();
  together.rawSeparately = false;
  together.askRaw = false;
  const Lines onDisk = {"media/disk1/2004/200403RES.ZIP", "media/disk1/2004/200403RAW.ZIP"};
  // In the refused case p1(2) stands for the cancelled prompt. The raw data still goes on, but the
  // closing box c1 is missing and the results get neither marker nor cleared archive bits.
  const Scenario cases[] = {
      {"a prompt before each half", straightToDisk(), "idBackupZip", "ok\nyes\nok\n",
       [](int r, int w) { return seq(begin(), p1(), r6(r, r), w0(), p1(), w6(w, w), c1()); }, onDisk,
       kMarkersOnly, true, true},
      {"the raw data joins the results without a question", together, "idBackupZip", "ok\n",
       [](int r, int w) { return seq(begin(), p1(), r6(r, r), w6(w, w), c1()); }, onDisk, kMarkersOnly, true,
       true},
      {"the results' disk refused: only the raw data is packed and marked", straightToDisk(), "idBackupZip",
       "cancel\nyes\nok\n", [](int, int w) { return seq(begin(), p1(2), w0(), p1(), w6(w, w)); },
       {"media/disk1/2004/200403RAW.ZIP"}, {"200403.LOG", "200403RAW.BKM"}, false, true},
  };
  for (const auto& c : cases) run(c);
}

TEST(ZipMonthArchives, ThroughTheIntermediateFolderOntoAFixedFolder) {
  // The variants build on each other: cleanNoBin copies clean after its flag is set and so also
  // deletes, while noRaw starts again from the plain fixed folder.
  ZipSettings clean = toFixedFolder();
  clean.clean = true;
  ZipSettings cleanNoBin = clean;
  cleanNoBin.recycle = false;
  ZipSettings noRaw = toFixedFolder();
  noRaw.raw = false;
  const Lines copies = {"media/hard/ZIP/2004/200403RES.ZIP", "media/hard/ZIP/2004/200403RAW.ZIP"};
  const Scenario cases[] = {
      {"copied, the intermediate archives kept", toFixedFolder(), "idBackupZip", "yes\n",
       [](int r, int w) {
         return seq(begin(), r6(r, r), w0(), w6(w, w), copied(true, "D:\\ZIP\\"), copied(false, "D:\\ZIP\\"), c1());
       },
       copies, kArchivesKept, true, true},
      {"copied, then the intermediate archives go to the trash", clean, "idBackupZip", "yes\nyes\nyes\n",
       [](int r, int w) {
         // Both copies come before the first deletion. The three answers are one for the raw-data
         // question and one for each deletion.
         return seq(begin(), r6(r, r), w0(), w6(w, w), copied(true, "D:\\ZIP\\"), copied(false, "D:\\ZIP\\"),
                    deleted(true, true), deleted(false, true), c1());
       },
       copies, kMarkersOnly, true, true},
      {"intermediate archives deleted without the trash; raw data refused", cleanNoBin, "idBackupZip", "no\nyes\n",
       [](int r, int) {
         // Answer 7 refuses the raw data, and the closing box then stays away although the results
         // were copied. The second scripted answer confirms the deletion, which is asked about
         // without the trash too.
         return seq(begin(), r6(r, r), w0(7), copied(true, "D:\\ZIP\\"), deleted(true, false));
       },
       {"media/hard/ZIP/2004/200403RES.ZIP"}, {"200403.LOG", "200403RES.BKM"}, true, false},
      {"raw data off: the results alone make the closing box", noRaw, "idBackupZip", "",
       [](int r, int) { return seq(begin(), r6(r, r), copied(true, "D:\\ZIP\\"), c1()); },
       {"media/hard/ZIP/2004/200403RES.ZIP"}, {"200403.LOG", "200403RES.BKM", "200403RES.ZIP"}, true, false},
  };
  for (const auto& c : cases) run(c);
}

TEST(ZipMonthArchives, OntoTheDisketteByCopy) {
  ZipSettings together;
  together.rawSeparately = false;
  together.askRaw = false;
  const Lines onDisk = {"media/disk1/2004/200403RES.ZIP", "media/disk1/2004/200403RAW.ZIP"};
  // When the results' disk is refused, their archive stays in the intermediate folder without a
  // marker, since packing alone does not count as saved. The raw archive then gets a prompt of its
  // own.
  const Scenario cases[] = {
      {"a prompt before each copy", ZipSettings{}, "idBackupZip", "yes\nok\nok\n",
       [](int r, int w) {
         return seq(begin(), r6(r, r), w0(), w6(w, w), p2(), copied(true, "A:\\"), p2(), copied(false, "A:\\"),
                    c1());
       },
       onDisk, kArchivesKept, true, true},
      {"the raw archive follows onto the same disk", together, "idBackupZip", "ok\n",
       [](int r, int w) {
         // One prompt serves both copies here; compare the case above, where each copy has its
         // own.
         return seq(begin(), r6(r, r), w6(w, w), p2(), copied(true, "A:\\"), copied(false, "A:\\"), c1());
       },
       onDisk, kArchivesKept, true, true},
      {"the results' disk refused: the raw archive asks for its own", together, "idBackupZip",
       "cancel\nok\n",
       [](int r, int w) { return seq(begin(), r6(r, r), w6(w, w), p2(2), p2(), copied(false, "A:\\")); },
       {"media/disk1/2004/200403RAW.ZIP"}, {"200403.LOG", "200403RAW.BKM", "200403RAW.ZIP", "200403RES.ZIP"}, false,
       true},
  };
  for (const auto& c : cases) run(c);
}

TEST(ZipMonthArchives, AHalfWithoutDataIsSkippedAndTheOtherGoesOn) {
  // Empties the folder but leaves it standing, which is what separates "no files" from "no folder"
  // in the cases below.
  const auto removeFiles = [](const fs::path& folder) {
    for (const auto& e : fs::directory_iterator(folder)) fs::remove(e.path());
  };
  // None of these cases ends with the closing box: a half that was wanted but not found withholds
  // it, unlike a half switched off in the settings.
  const Scenario cases[] = {
      {"no results folder", toFixedFolder(), "idBackupZip", "yes\n",
       [](int, int w) {
         return seq(begin(), journaledBox("Создание архива ZIP", kR + ": Папка не найдена", 0x10), w0(), w6(w, w),
                    copied(false, "D:\\ZIP\\"));
       },
       {"media/hard/ZIP/2004/200403RAW.ZIP"}, {"200403.LOG", "200403RAW.BKM", "200403RAW.ZIP"}, false, true,
       [](Station& st) { fs::remove_all(st.root() / "RESULT/0403"); }},
      {"no result files", toFixedFolder(), "idBackupZip", "yes\n",
       [](int, int w) {
         // An empty folder is reported with another text and another box style than a missing one,
         // 0x40 instead of 0x10.
         return seq(begin(), journaledBox("Создание архива ZIP", kR + ":Файл(ы) не найден(ы)", 0x40), w0(), w6(w, w),
                    copied(false, "D:\\ZIP\\"));
       },
       {"media/hard/ZIP/2004/200403RAW.ZIP"}, {"200403.LOG", "200403RAW.BKM", "200403RAW.ZIP"}, false, true,
       [removeFiles](Station& st) { removeFiles(st.root() / "RESULT/0403"); }},
      {"no raw data files", toFixedFolder(), "idBackupZip", "yes\n",
       [](int r, int) {
         // The raw-data question comes before the search for files, so it is answered even though
         // nothing is found. The copy of the results follows after that message.
         return seq(begin(), r6(r, r), w0(), journaledBox(kCaption, kW + ":Файл(ы) не найден(ы)", 0x0),
                    copied(true, "D:\\ZIP\\"));
       },
       {"media/hard/ZIP/2004/200403RES.ZIP"}, {"200403.LOG", "200403RES.BKM", "200403RES.ZIP"}, true, false,
       [removeFiles](Station& st) { removeFiles(st.root() / "DATA/0403"); }},
  };
  for (const auto& c : cases) run(c);
}

TEST(ZipMonthArchives, UpdateModeCreatesAMissingArchiveAndNeverCarriesItOn) {
  ZipSettings clean;
  clean.clean = true;  // update mode neither copies nor deletes
  // The three answers go to r5, w0 and w5 in turn. The archive paths begin with root/STATION
  // because run resolves them against the station's outer folder.
  const Scenario c{"update of a month without archives", clean, "idUpdateZip", "yes\nyes\nyes\n",
                   [](int r, int w) { return seq(begin(), r5(), r6(r, r), w0(), w5(), w6(w, w), c1(true)); },
                   {"root/STATION/ARCHIVE/2004/200403RES.ZIP", "root/STATION/ARCHIVE/2004/200403RAW.ZIP"},
                   kArchivesKept, true, true};
  run(c);
}

}  // namespace

namespace {

// The archive comment as stored after the end record (its code page is the
// archive's: ANSI or OEM), as UTF-8.
std::string commentOf(const fs::path& archive) {
  const std::string bytes = testing_support::readHostFile(archive);
  // Searched from the end, because the same four bytes may also occur inside packed data.
  const size_t end = bytes.rfind(std::string("PK\x05\x06", 4));
  // The fixed part of the record takes 22 bytes, so a signature closer to the end than that cannot
  // be a whole record.
  if (end == std::string::npos || end + 22 > bytes.size()) return "<no end record>";
  // The length is stored low byte first: bytes 0x34 and 0x01 give 0x34 | 0x100 = 308. The casts
  // keep bytes above 0x7F from becoming negative.
  const size_t length = static_cast<unsigned char>(bytes[end + 20]) | static_cast<unsigned char>(bytes[end + 21]) << 8;
  const std::string stored = bytes.substr(end + 22, length);
  // The known first word decides the code page: if its ANSI bytes are absent, the stored bytes are
  // returned behind a label, so the comparison fails with a readable cause.
  const auto ansi = plat::utf8ToCp1251("Станция");
  return stored.find(*ansi) != std::string::npos ? plat::cp1251ToUtf8(stored) : "<not ANSI> " + stored;
}

// One station goes through three runs, each building on the archives and the journal the previous
// run left; the order of the blocks matters.
TEST(ZipMonthArchives, ExistingArchivesAreUpdatedOrLeftAlone) {
  testing_support::TempDir tmp;
  Station st(tmp);
  st.setDisketteCapacity(kWholeMonthDiskette);
  const int nRes = resultFiles(st), nRaw = rawFiles(st);
  ASSERT_EQ(st.run("idUpdateZip", "month 2004-03\nyes\nyes\nyes\n").status, 0);
  const fs::path res = st.root() / "ARCHIVE/2004/200403RES.ZIP";
  EXPECT_EQ(commentOf(res), "Станция\t27612\r\nРезультаты обработки данных радиозондирования:Март-2004");
  EXPECT_EQ(commentOf(st.root() / "ARCHIVE/2004/200403RAW.ZIP"),
            "Станция\t27612\r\n\"Сырые\" данные радиозондирования:Март-2004");

  // Updated again: nothing new, the counts say so, the month is marked.
  std::string before = st.journal("200403");
  // One answer is enough, for the raw-data question: both archives exist now, so r5 and w5 are not
  // asked.
  auto r = st.run("idUpdateZip", "month 2004-03\nyes\n");
  auto steps = seq(begin(), r6(0, nRes), w0(), w6(0, nRaw), c1(true));
  EXPECT_EQ(joined(r.lines), joined(dialogLines(steps)));
  expectJournal(st.journal("200403").substr(before.size()), journalLines(steps));

  // Created again: the results archive is refused and stays as it was; the
  // raw one is confirmed, packed and carried on; no closing box.
  const std::string resBytes = testing_support::readHostFile(res);
  before = st.journal("200403");
  // The answers in order: the existing results archive refused, raw data wanted, the existing raw
  // archive accepted, the diskette inserted.
  r = st.run("idBackupZip", "month 2004-03\nno\nyes\nyes\nok\n");
  steps = seq(begin(), r4(kR, 7), w0(), r4(kW, 6), w6(0, nRaw), p2(), copied(false, "A:\\"));
  EXPECT_EQ(joined(r.lines), joined(dialogLines(steps)));
  expectJournal(st.journal("200403").substr(before.size()), journalLines(steps));
  // Compared byte by byte, so even a rewrite with the same entries would show.
  EXPECT_EQ(testing_support::readHostFile(res), resBytes);
  EXPECT_EQ(scenario::filesBelow(st.disk(1)), (Lines{"2004/200403RAW.ZIP"}));
}

}  // namespace
