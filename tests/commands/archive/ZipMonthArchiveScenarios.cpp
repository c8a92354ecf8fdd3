// "Создать" and "Обновить" of "Архив ZIP" end to end on the sample month:
// straight onto a diskette, through the intermediate folder onto a fixed
// folder, onto a diskette by copy, in update mode; with and without the
// raw-data settings and the cleaning of the intermediate folder. Each row
// checks the dialog lines, the journal, the archives (sound, with the
// month's files), the marks and what is left in the intermediate folder.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <utility>

#include "ArchiveRows.h"
#include "platform/CodePage.h"
#include "platform/WinTypes.h"

namespace scenarios {
namespace {

using V = std::vector<std::string>;

// The trailing backslash lets a marker's name be added directly. The same folder is listed in
// expectLeft under its host-relative name, c/STATION/ARCHIVE/2004.
constexpr const char* kIntermediate = "C:\\STATION\\ARCHIVE\\2004\\";
// Compared for equality, so a marker that lacks one of the three attributes, or carries another
// such as archive, fails the row.
constexpr uint32_t kMarker = plat::FILE_ATTRIBUTE_READONLY | plat::FILE_ATTRIBUTE_HIDDEN | plat::FILE_ATTRIBUTE_SYSTEM;
// Compared as a whole with what tree() returns, so the order counts: the names stand sorted, RAW
// before RES and .BKM before .ZIP.
const V kMarkersOnly = {"200403.LOG", "200403RAW.BKM", "200403RES.BKM"};
const V kArchivesKept = {"200403.LOG", "200403RAW.BKM", "200403RAW.ZIP", "200403RES.BKM", "200403RES.ZIP"};
const V kOnDiskette = {"a/2004/200403RES.ZIP", "a/2004/200403RAW.ZIP"};
const V kInFixedFolder = {"c/ZIP/2004/200403RES.ZIP", "c/ZIP/2004/200403RAW.ZIP"};

// Rows on these settings expect the disk prompt before packing and no copy line. The intermediate
// folder then holds only the journal and markers.
ZipSettings straightToDisk() {
  ZipSettings s;
  s.intermediate = "";
  return s;
}
// Only the destination differs from the defaults, which carry the archives to A:\. No disk prompt
// is expected on the way to a fixed folder.
ZipSettings toFixedFolder() {
  ZipSettings s;
  s.zipDir = "C:\\ZIP\\";
  return s;
}
// Takes its settings by value, so it can be laid over any others, as in
// rawTogether(straightToDisk()). The raw-data question and the second disk prompt go away with it:
// the answers "ok, yes, ok" shrink to a single "ok".
ZipSettings rawTogether(ZipSettings s) {
  s.rawSeparately = false;
  s.askRaw = false;
  return s;
}

// "Архив ZIP" → "Создать" of March 2004 with these answers.
Step create(const std::string& answers, ExpectedRun expect) {
  // The month is answered first, so a row's answers begin with the question after it, one line per
  // question in the order asked. For "ok, yes, ok" these are the disk, the raw data and the second
  // disk; the closing box takes no line.
  return {"idBackupZip", "month 2004-03\n" + answers, std::move(expect)};
}
Step update(const std::string& answers, ExpectedRun expect) {
  return {"idUpdateZip", "month 2004-03\n" + answers, std::move(expect)};
}

// What a row leaves: these archives, sound, each holding its half's files
// of the month; the intermediate folder's files; the halves marked as
// saved (their files' archive attribute cleared, their markers written)
// or not.
struct Left {
  // A path containing RES.ZIP is checked against the results' folder, any other against the raw
  // data's.
  V archives;          // host-relative
  V intermediateLeft;  // ARCHIVE\2004
  bool resultsMarked;
  bool rawMarked;
};

// Judges the state after the row's last step, against the month's files as they are on the station
// at that moment. A half whose folder was emptied has no files to examine, so its marker alone
// shows whether it was marked.
void expectLeft(Station& s, const Left& left) {
  for (const std::string& archive : left.archives) {
    SCOPED_TRACE(archive);
    // Each entry named by its month folder below C:\STATION\.
    const std::string folder = archive.find("RES.ZIP") != std::string::npos ? "RESULT/0403/" : "DATA/0403/";
    // Names from tree() are relative to the folder, so the folder is put back to match the
    // archive's entry names. Only the entries are sorted below; this list relies on tree() giving
    // sorted names.
    V monthFiles;
    for (const std::string& name : s.tree("c/STATION/" + folder)) monthFiles.push_back(folder + name);
    V entries = s.archiveEntries(archive);
    std::sort(entries.begin(), entries.end());
    EXPECT_EQ(entries, monthFiles);
  }
  // The whole list is compared, so a leftover archive fails the row just as a missing one does.
  EXPECT_EQ(s.tree("c/STATION/ARCHIVE/2004"), left.intermediateLeft);
  // INVALID_FILE_ATTRIBUTES stands for a file that does not exist: a half that was not saved must
  // have no marker at all, not merely one with other attributes.
  EXPECT_EQ(s.attributesOf(std::string(kIntermediate) + "200403RES.BKM"),
            left.resultsMarked ? kMarker : plat::INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(s.attributesOf(std::string(kIntermediate) + "200403RAW.BKM"),
            left.rawMarked ? kMarker : plat::INVALID_FILE_ATTRIBUTES);
  for (const auto& [folder, marked] : {std::pair{"RESULT", left.resultsMarked}, std::pair{"DATA", left.rawMarked}}) {
    for (const std::string& name : s.tree(std::string("c/STATION/") + folder + "/0403")) {
      SCOPED_TRACE(name);
      const uint32_t attr = s.attributesOf(std::string("C:\\STATION\\") + folder + "\\0403\\" + name);
      // NORMAL is reported only when no other attribute is set, so equality proves the archive bit
      // is gone. For an unmarked file only that bit is tested, and other attributes may accompany
      // it.
      if (marked)
        EXPECT_EQ(attr, plat::FILE_ATTRIBUTE_NORMAL);
      else
        EXPECT_TRUE(attr & plat::FILE_ATTRIBUTE_ARCHIVE) << std::hex << attr;
    }
  }
}

// The expectation is captured by value because the check runs later, when the temporary it was
// built from is gone.
std::function<void(Station&)> leaves(Left left) {
  return [left](Station& s) { expectLeft(s, left); };
}

void sampleMonth(Station& s) { s.sampleMonth(); }

class ZipMonthArchives : public ScenarioTable {};

TEST_P(ZipMonthArchives, StraightOntoTheDiskette) {
  const auto [r, w] = sampleMonthCounts();
  // In r6 and w6 the first number is the files added and the second the archive's total, equal for
  // a new archive. The closing box c1 is expected only when every half switched on in the settings
  // was carried through, so the row with the refused disk ends without it.
  runScenarios({
      {"a prompt before each half", straightToDisk().settings(), sampleMonth,
       {create("ok\nyes\nok\n", seq(monthChosen(), p1(), r6(r, r), w0(), p1(), w6(w, w), c1()))},
       leaves({kOnDiskette, kMarkersOnly, true, true})},
      {"the raw data joins the results without a question", rawTogether(straightToDisk()).settings(), sampleMonth,
       {create("ok\n", seq(monthChosen(), p1(), r6(r, r), w6(w, w), c1()))},
       leaves({kOnDiskette, kMarkersOnly, true, true})},
      {"the results' disk refused: only the raw data is packed and marked", straightToDisk().settings(), sampleMonth,
       {create("cancel\nyes\nok\n", seq(monthChosen(), p1("cancel"), w0(), p1(), w6(w, w)))},
       leaves({{"a/2004/200403RAW.ZIP"}, {"200403.LOG", "200403RAW.BKM"}, false, true})},
  }, GetParam());
}

TEST_P(ZipMonthArchives, ThroughTheIntermediateFolderOntoAFixedFolder) {
  const auto [r, w] = sampleMonthCounts();
  ZipSettings clean = toFixedFolder();
  clean.clean = true;
  // Copied from clean, so cleaning stays on and only the trash is switched off.
  ZipSettings cleanNoBin = clean;
  cleanNoBin.recycle = false;
  // Unlike raw data refused by the operator, which still shows the question w0("no"), this setting
  // leaves the question out.
  ZipSettings noRaw = toFixedFolder();
  noRaw.raw = false;
  runScenarios({
      {"copied, the intermediate archives kept", toFixedFolder().settings(), sampleMonth,
       {create("yes\n", seq(monthChosen(), r6(r, r), w0(), w6(w, w), copied(true, "C:\\ZIP\\"),
                            copied(false, "C:\\ZIP\\"), c1()))},
       leaves({kInFixedFolder, kArchivesKept, true, true})},
      {"copied, then the intermediate archives go to the trash", clean.settings(), sampleMonth,
       {create("yes\nyes\nyes\n", seq(monthChosen(), r6(r, r), w0(), w6(w, w), copied(true, "C:\\ZIP\\"),
                                      copied(false, "C:\\ZIP\\"), deleted(true, true), deleted(false, true), c1()))},
       [](Station& s) {
         expectLeft(s, {kInFixedFolder, kMarkersOnly, true, true});
         // Sorted by name, not by time of deletion: the results go first, yet RAW is listed first.
         EXPECT_EQ(s.trashed(), (V{"200403RAW.ZIP", "200403RES.ZIP"}));
       }},
      {"intermediate archives deleted without the trash; raw data refused", cleanNoBin.settings(), sampleMonth,
       {create("no\nyes\n",
               seq(monthChosen(), r6(r, r), w0("no"), copied(true, "C:\\ZIP\\"), deleted(true, false)))},
       [](Station& s) {
         expectLeft(s, {{"c/ZIP/2004/200403RES.ZIP"}, {"200403.LOG", "200403RES.BKM"}, true, false});
         EXPECT_EQ(s.trashed(), V{});
       }},
      {"raw data off: the results alone make the closing box", noRaw.settings(), sampleMonth,
       {create("", seq(monthChosen(), r6(r, r), copied(true, "C:\\ZIP\\"), c1()))},
       leaves({{"c/ZIP/2004/200403RES.ZIP"}, {"200403.LOG", "200403RES.BKM", "200403RES.ZIP"}, true, false})},
  }, GetParam());
}

TEST_P(ZipMonthArchives, OntoTheDisketteByCopy) {
  const auto [r, w] = sampleMonthCounts();
  runScenarios({
      {"a prompt before each copy", ZipSettings{}.settings(), sampleMonth,
       {create("yes\nok\nok\n", seq(monthChosen(), r6(r, r), w0(), w6(w, w), p2(), copied(true, "A:\\"), p2(),
                                    copied(false, "A:\\"), c1()))},
       leaves({kOnDiskette, kArchivesKept, true, true})},
      {"the raw archive follows onto the same disk", rawTogether({}).settings(), sampleMonth,
       {create("ok\n", seq(monthChosen(), r6(r, r), w6(w, w), p2(), copied(true, "A:\\"), copied(false, "A:\\"),
                           c1()))},
       leaves({kOnDiskette, kArchivesKept, true, true})},
      {"the results' disk refused: the raw archive asks for its own", rawTogether({}).settings(), sampleMonth,
       {create("cancel\nok\n",
               seq(monthChosen(), r6(r, r), w6(w, w), p2("cancel"), p2(), copied(false, "A:\\")))},
       [](Station& s) {
         // The results' archive was packed but never reached a disk, so it stays here without its
         // marker: packing alone does not mark a half.
         expectLeft(s, {{"a/2004/200403RAW.ZIP"},
                        {"200403.LOG", "200403RAW.BKM", "200403RAW.ZIP", "200403RES.ZIP"},
                        false,
                        true});
         // tree() lists folders too, hence "2004". The full list proves that nothing of the
         // refused results reached the disk.
         EXPECT_EQ(s.tree("a"), (V{"2004", "2004/200403RAW.ZIP"}));
       }},
  }, GetParam());
}

TEST_P(ZipMonthArchives, AHalfWithoutDataIsSkippedAndTheOtherGoesOn) {
  const auto [r, w] = sampleMonthCounts();
  // Removes the files but keeps the folder, because an empty folder and a missing one are reported
  // with different texts.
  const auto emptied = [](const char* folder) {
    return [folder](Station& s) {
      s.sampleMonth();
      for (const std::string& name : s.tree(folder)) std::filesystem::remove(s.host(std::string(folder) + "/" + name));
    };
  };
  // The half without data gets a box of its own, no archive and no marker. For the raw data that
  // box comes after the question, so the "yes" is used up even though nothing is packed.
  runScenarios({
      {"no results folder", toFixedFolder().settings(),
       [](Station& s) {
         s.sampleMonth();
         std::filesystem::remove_all(s.host("c/STATION/RESULT/0403"));
       },
       {create("yes\n", seq(monthChosen(),
                            journaledBox("Создание архива ZIP", std::string(kR) + ": Папка не найдена", 0x10), w0(),
                            w6(w, w), copied(false, "C:\\ZIP\\")))},
       leaves({{"c/ZIP/2004/200403RAW.ZIP"}, {"200403.LOG", "200403RAW.BKM", "200403RAW.ZIP"}, false, true})},
      {"no result files", toFixedFolder().settings(), emptied("c/STATION/RESULT/0403"),
       {create("yes\n", seq(monthChosen(),
                            journaledBox("Создание архива ZIP", std::string(kR) + ":Файл(ы) не найден(ы)", 0x40), w0(),
                            w6(w, w), copied(false, "C:\\ZIP\\")))},
       leaves({{"c/ZIP/2004/200403RAW.ZIP"}, {"200403.LOG", "200403RAW.BKM", "200403RAW.ZIP"}, false, true})},
      {"no raw data files", toFixedFolder().settings(), emptied("c/STATION/DATA/0403"),
       {create("yes\n", seq(monthChosen(), r6(r, r), w0(),
                            journaledBox(kCaption, std::string(kW) + ":Файл(ы) не найден(ы)", 0x0),
                            copied(true, "C:\\ZIP\\")))},
       leaves({{"c/ZIP/2004/200403RES.ZIP"}, {"200403.LOG", "200403RES.BKM", "200403RES.ZIP"}, true, false})},
  }, GetParam());
}

TEST_P(ZipMonthArchives, UpdateModeCreatesAMissingArchiveAndNeverCarriesItOn) {
  const auto [r, w] = sampleMonthCounts();
  // The default destination is the diskette and cleaning is on, so a copy or a deletion made by
  // mistake would show in the checks below.
  ZipSettings clean;
  clean.clean = true;  // update mode neither copies nor deletes
  runScenarios({
      {"update of a month without archives", clean.settings(), sampleMonth,
       {update("yes\nyes\nyes\n", seq(monthChosen(), r5(), r6(r, r), w0(), w5(), w6(w, w), c1(true)))},
       [](Station& s) {
         expectLeft(s, {{"c/STATION/ARCHIVE/2004/200403RES.ZIP", "c/STATION/ARCHIVE/2004/200403RAW.ZIP"},
                        kArchivesKept,
                        true,
                        true});
         EXPECT_EQ(s.tree("a"), V{});
       }},
  }, GetParam());
}

// The archive comment as stored after the end record (its code page is the
// archive's: ANSI or OEM), as UTF-8.
std::string commentOf(const std::string& archive) {
  const std::string bytes = testing_support::readHostFile(archive);
  // Searched from the end, since packed data earlier in the file may happen to contain the same
  // four bytes.
  const size_t end = bytes.rfind(std::string("PK\x05\x06", 4));
  // The record's fixed part is 22 bytes; this check also makes the reads at offsets 20 and 21
  // valid.
  if (end == std::string::npos || end + 22 > bytes.size()) return "<no end record>";
  // The comment's length is two bytes, low byte first: 2C 01 gives 44 + 256 = 300. The casts keep
  // bytes from 0x80 up from turning negative.
  const size_t length = static_cast<unsigned char>(bytes[end + 20]) | static_cast<unsigned char>(bytes[end + 21]) << 8;
  const std::string stored = bytes.substr(end + 22, length);
  const auto ansi = plat::utf8ToCp1251("Станция");
  // The station's word is looked for in its Windows-1251 bytes. If it is absent, the prefix makes
  // the comparison fail and shows why.
  return stored.find(*ansi) != std::string::npos ? plat::cp1251ToUtf8(stored) : "<not ANSI> " + stored;
}

TEST_P(ZipMonthArchives, ExistingArchivesAreUpdatedOrLeftAlone) {
  const auto [r, w] = sampleMonthCounts();
  const std::string results = "c/STATION/ARCHIVE/2004/200403RES.ZIP";
  // Shared because one lambda fills it during the steps and another reads it in the final check,
  // each holding its own copy of the pointer.
  auto resultsBefore = std::make_shared<std::string>();
  // The second update finds both archives, so it asks only about the raw data and adds 0 files to
  // an unchanged total. The last step asks about each existing archive: "no" ends the results
  // there, while "yes" takes the raw data on to the disk with 0 added.
  runScenarios({
      {"made by an update, updated again with nothing new, then created again: the results refused, the raw "
       "data confirmed and carried on",
       ZipSettings{}.settings(), sampleMonth,
       {update("yes\nyes\nyes\n", seq(monthChosen(), r5(), r6(r, r), w0(), w5(), w6(w, w), c1(true))),
        {"idUpdateZip", "month 2004-03\nyes\n", seq(monthChosen(), r6(0, r), w0(), w6(0, w), c1(true)), 0,
         [results](Station& s) {
           EXPECT_EQ(commentOf(s.host(results)),
                     "Станция\t27612\r\nРезультаты обработки данных радиозондирования:Март-2004");
           EXPECT_EQ(commentOf(s.host("c/STATION/ARCHIVE/2004/200403RAW.ZIP")),
                     "Станция\t27612\r\n\"Сырые\" данные радиозондирования:Март-2004");
         }},
        {"idBackupZip", "month 2004-03\nno\nyes\nyes\nok\n",
         seq(monthChosen(), r4(kR, "no"), w0(), r4(kW, "yes"), w6(0, w), p2(), copied(false, "A:\\")), 0,
         [results, resultsBefore](Station& s) { *resultsBefore = testing_support::readHostFile(s.host(results)); }}},
       [results, resultsBefore](Station& s) {
         EXPECT_EQ(testing_support::readHostFile(s.host(results)), *resultsBefore) << "the refused archive changed";
         EXPECT_EQ(s.tree("a"), (V{"2004", "2004/200403RAW.ZIP"}));
         // The counts are fetched again because a lambda cannot capture structured bindings such
         // as w before C++20.
         EXPECT_EQ(s.archiveEntries("a/2004/200403RAW.ZIP").size(), static_cast<size_t>(sampleMonthCounts().raw));
       }},
  }, GetParam());
}

// Runs each test above once for every way; the tests pass theirs on to runScenarios through
// GetParam().
INSTANTIATE_TEST_SUITE_P(Ways, ZipMonthArchives, testing::ValuesIn(scenarioWays()), wayName);

}  // namespace
}  // namespace scenarios
