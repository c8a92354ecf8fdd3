// Extracting archives and multi-volume sets into a folder: every file
// written aside, verified and only then put in place with its time; names
// as the catalogue reads them; existing files decided by the caller; a
// set's disks asked for in order, wrong ones asked for again.
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "platform/Ports.h"
#include "support/ZipTestSupport.h"
#include "zip/Zip.h"
#include "zip/ZipExtract.h"
#include "zip/ZipRecords.h"

using namespace ziptest;
namespace fs = std::filesystem;

namespace {

class Extract : public ZipFixture {
 protected:
  /// Every file below the host folder, by its relative name ("/"
  /// separators), with its bytes.
  static std::map<std::string, std::string> filesBelow(const fs::path& folder) {
    std::map<std::string, std::string> files;
    if (!fs::exists(folder)) return files;
    for (const auto& e : fs::recursive_directory_iterator(folder))
      if (e.is_regular_file())
        files[fs::relative(e.path(), folder).generic_string()] = testing_support::readHostFile(e.path());
    return files;
  }
  static int64_t mtimeOf(const fs::path& file) {
    struct stat st{};
    EXPECT_EQ(::stat(file.c_str(), &st), 0) << file;
    return static_cast<int64_t>(st.st_mtime);
  }
  TExtractResult extract(const std::string& archive, const TExtractOptions& options = {}) {
    TZip zip;
    zip.OpenExistingArchive(archive);
    return ExtractArchive(zip, "C:\\OUT", options);
  }
  static std::map<std::string, TExtractOutcome> outcomes(const TExtractResult& result) {
    std::map<std::string, TExtractOutcome> byName;
    for (const auto& e : result.Entries) byName[e.FileName] = e.Outcome;
    return byName;
  }
  std::vector<HandEntry> source;
};

}  // namespace

// An Info-ZIP archive (deflated and stored entries, an empty file, folders)
// comes back byte for byte, each file with its time: the UT field's, which
// also holds a time before 1980 that the MS-DOS time cannot.
TEST_F(Extract, AnInfoZipArchiveComesBackAsItWasWithItsTimes) {
  if (!haveTool("zip")) GTEST_SKIP() << "Info-ZIP zip is not installed";
  const std::map<std::string, std::string> files = {
      {"RESULT/0403/0403011A.RE1", randomBytes(70000, 7)},      // stored: incompressible
      {"RESULT/0403/0403012A.RE1", std::string(300000, 'z')},  // deflated, many output pieces
      {"RESULT/0403/0403013A.CMT", ""},
      {"RESULT/0403/ÜBER-日本.TXT", "a name outside Windows-1251"},
      {"RESULT/OLD/1975.TXT", "before 1980"}};
  for (const auto& [name, data] : files) tmp.write("src/" + name, data);
  const std::string src = quote((tmp.path() / "src").string());
  ASSERT_EQ(run("touch -d '1975-06-01 12:00:00 UTC' " + src + "/RESULT/OLD/1975.TXT && touch -d '2004-03-05 "
                "06:07:08 UTC' " + src + "/RESULT/0403/0403012A.RE1"), 0);
  ASSERT_EQ(run("cd " + src + " && zip -q -r " + quote(onC("0403RES.ZIP").string()) + " RESULT"), 0);

  const TExtractResult result = extract("C:\\0403RES.ZIP");
  EXPECT_FALSE(result.Cancelled);
  EXPECT_TRUE(result.allRestored());
  for (const auto& e : result.Entries) {
    SCOPED_TRACE(e.FileName);
    EXPECT_EQ(e.Outcome, TExtractOutcome::Restored) << e.Reason;
  }
  EXPECT_EQ(result.Entries.size(), files.size() + 3);  // and the folders RESULT, 0403, OLD
  EXPECT_EQ(filesBelow(onC("OUT")), files);
  EXPECT_EQ(mtimeOf(onC("OUT/RESULT/OLD/1975.TXT")), 170856000);
  EXPECT_EQ(mtimeOf(onC("OUT/RESULT/0403/0403012A.RE1")), 1078466828);
  EXPECT_EQ(outcomes(result).at("RESULT\\0403\\ÜBER-日本.TXT"), TExtractOutcome::Restored);

  // Again over what it restored: every file is there, the same.
  const TExtractResult again = extract("C:\\0403RES.ZIP");
  for (const auto& e : again.Entries) EXPECT_EQ(e.Outcome, TExtractOutcome::Identical) << e.FileName;
}

// Names as the catalogue reads them: Windows-1251 bytes, UTF-8 when
// flagged. A name that would leave the folder or that Windows cannot hold
// is refused and named; the rest go on.
TEST_F(Extract, NamesAsStoredAndNamesThatCannotBeExtracted) {
  struct Case {
    HandEntry entry;
    std::string path;   // relative to OUT, "" when refused
    std::string fault;
  };
  const std::vector<Case> cases = {
      {HandEntry("RESULT/\xCF\xF0\xE8\xEC.CMT", "1251", 3, 30), "RESULT/Прим.CMT", ""},
      {HandEntry("\xD3\xD4\xD5\xD6.TXT", "1251 too", 3, 30), "УФХЦ.TXT", ""},
      {HandEntry("日本/Ünïcode.TXT", "utf-8 flagged", 3, 30, zipformat::kFlagUtf8), "日本/Ünïcode.TXT", ""},
      {HandEntry("../OUTSIDE.TXT", "climbs", 3, 30), "", "имя записи выводит за пределы папки"},
      {HandEntry("/ROOT.TXT", "absolute", 3, 30), "", "имя записи выводит за пределы папки"},
      {HandEntry("C:X.TXT", "drive", 3, 30), "", "имя записи выводит за пределы папки"},
      {HandEntry("A*B.TXT", "mask", 3, 30), "", "имя записи недопустимо в Windows"},
      {HandEntry("LAST.TXT", "after the refused ones", 3, 30), "LAST.TXT", ""}};
  std::vector<HandEntry> entries;
  for (const auto& c : cases) entries.push_back(c.entry);
  tmp.write("c/NAMES.ZIP", buildArchive(entries));
  const TExtractResult result = extract("C:\\NAMES.ZIP");
  ASSERT_EQ(result.Entries.size(), cases.size());
  std::map<std::string, std::string> expected;
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    const TExtractedEntry& e = result.Entries[i];
    SCOPED_TRACE(e.FileName);
    if (c.path.empty()) {
      EXPECT_EQ(e.Outcome, TExtractOutcome::Failed);
      EXPECT_EQ(e.Reason, c.fault);
    } else {
      EXPECT_EQ(e.Outcome, TExtractOutcome::Restored) << e.Reason;
      expected[c.path] = c.entry.data;
    }
  }
  EXPECT_EQ(filesBelow(onC("OUT")), expected);
  EXPECT_FALSE(fs::exists(tmp.path() / "c" / "OUTSIDE.TXT"));
  EXPECT_FALSE(result.allRestored());
}

// A damaged entry (one byte of its data changed) is refused, named with the
// reason and never put in place, and nothing of it remains; the entries
// around it are restored.
TEST_F(Extract, ADamagedEntryIsNeverPutInPlace) {
  if (!haveTool("zip")) GTEST_SKIP() << "Info-ZIP zip is not installed";
  tmp.write("src/A.TXT", "first");
  tmp.write("src/B.BIN", std::string(200000, 'b') + randomBytes(1000, 3));
  tmp.write("src/C.TXT", "third");
  ASSERT_EQ(run("cd " + quote((tmp.path() / "src").string()) + " && zip -q " + quote(onC("ARC.ZIP").string()) +
                " A.TXT B.BIN C.TXT"),
            0);
  std::string bytes = testing_support::readHostFile(onC("ARC.ZIP"));
  const size_t local = bytes.find("B.BIN") - 30;
  const size_t data = local + 30 + 5 + zipformat::get16(reinterpret_cast<const uint8_t*>(bytes.data()) + local + 28);
  ASSERT_LT(data + 200, bytes.size());
  bytes[data + 200] = static_cast<char>(bytes[data + 200] ^ 0x40);
  tmp.write("c/ARC.ZIP", bytes);
  std::string out;
  ASSERT_NE(run("unzip -tq " + quote(onC("ARC.ZIP").string()), &out), 0) << "Info-ZIP sees the damage too";

  tmp.write("c/OUT/B.BIN", "an older B that stays");
  const TExtractResult result = extract("C:\\ARC.ZIP", {[](const TExistingFile&) { return TExistingChoice::Replace; }, {}, {}});
  ASSERT_EQ(result.Entries.size(), 3u);
  EXPECT_EQ(result.Entries[1].FileName, "B.BIN");
  EXPECT_EQ(result.Entries[1].Outcome, TExtractOutcome::Failed);
  // Which check the changed byte fails depends on where it falls in the
  // deflate stream; any of them names the entry's data.
  const std::set<std::string> dataFaults{"данные не распаковываются",
                                         "размер распакованных данных не совпадает с указанным в архиве",
                                         "CRC-32 распакованных данных не совпадает с указанной в архиве"};
  EXPECT_EQ(dataFaults.count(result.Entries[1].Reason), 1u) << result.Entries[1].Reason;
  EXPECT_FALSE(result.allRestored());
  EXPECT_EQ(filesBelow(onC("OUT")),
            (std::map<std::string, std::string>{{"A.TXT", "first"}, {"B.BIN", "an older B that stays"}, {"C.TXT", "third"}}));
}

// An existing file: the same content is left whatever the policy; a
// differing one is decided by the policy, asked once, after the entry
// checked.
TEST_F(Extract, ExistingFilesUnderEachPolicy) {
  tmp.write("c/ARC.ZIP", buildArchive({HandEntry("SAME.TXT", "same", 3, 30), HandEntry("DIFF.TXT", "from the archive", 3, 30)}));
  struct Case {
    TExistingChoice choice;
    TExtractOutcome outcome;
    std::map<std::string, std::string> files;
    bool cancelled;
  };
  const std::map<std::string, std::string> before{{"SAME.TXT", "same"}, {"DIFF.TXT", "on the disk"}, {"DIFF.TXT.~1", "taken"}};
  for (const Case& c :
       {Case{TExistingChoice::Keep, TExtractOutcome::Kept, before, false},
        Case{TExistingChoice::Replace, TExtractOutcome::Restored,
             {{"SAME.TXT", "same"}, {"DIFF.TXT", "from the archive"}, {"DIFF.TXT.~1", "taken"}}, false},
        Case{TExistingChoice::KeepBoth, TExtractOutcome::Restored,
             {{"SAME.TXT", "same"}, {"DIFF.TXT", "on the disk"}, {"DIFF.TXT.~1", "taken"}, {"DIFF.TXT.~2", "from the archive"}},
             false},
        Case{TExistingChoice::Cancel, TExtractOutcome::Identical, before, true}}) {
    SCOPED_TRACE(static_cast<int>(c.choice));
    fs::remove_all(onC("OUT"));
    for (const auto& [name, data] : before) tmp.write("c/OUT/" + name, data);
    std::vector<TExistingFile> asked;
    const TExtractResult result = extract("C:\\ARC.ZIP", {[&](const TExistingFile& f) {
                                                           asked.push_back(f);
                                                           return c.choice;
                                                         },
                                                         {}, {}});
    EXPECT_EQ(filesBelow(onC("OUT")), c.files);
    EXPECT_EQ(result.Cancelled, c.cancelled);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].Path, "C:\\OUT\\DIFF.TXT");
    EXPECT_EQ(asked[0].Size, 11);
    EXPECT_EQ(asked[0].EntrySize, 16);
    EXPECT_EQ(asked[0].EntryCrc32, crc32Of("from the archive"));
    ASSERT_EQ(result.Entries.size(), c.cancelled ? 1u : 2u);
    EXPECT_EQ(result.Entries[0].Outcome, TExtractOutcome::Identical);
    if (!c.cancelled) {
      EXPECT_EQ(result.Entries[1].Outcome, c.outcome);
    }
  }
}

// A set over three diskettes, read from its last disk: disks given out of
// order and a disk of another set with the same label are asked for again;
// a Cancel at a later disk keeps what was restored and leaves no temporary
// file.
TEST_F(Extract, ASetIsReadDiskByDiskAndAskedForAgainWhenWrong) {
  // 300000-byte diskettes: BIG goes on from disk 1 to disk 2, LAST from
  // disk 2 to disk 3.
  source = {{"DATA/0403/BIG.BIN", randomBytes(350000, 1), 3, 30},
            {"DATA/0403/DESC.BIN", randomBytes(240000, 2), 3, 30, 0, "", true},
            {"EMPTY.TXT", "", 3, 30},
            {"RESULT/LAST.BIN", randomBytes(60000, 3), 3, 30}};
  tmp.write("c/SRC.ZIP", buildArchive(source));
  for (int n = 1; n <= 3; ++n) okWithDisk(n);
  {
    TZip zip;
    zip.SetZipFileName("C:\\SRC.ZIP");
    ASSERT_TRUE(zip.WriteSpan("A:\\SET.ZIP", 0, 0));
  }
  ASSERT_TRUE(fs::exists(disk(3) / "SET.ZIP"));
  // Disk 9: labelled as disk 2 of a set, holding other bytes.
  tmp.write("disk9/.windows-label", "PKBACK# 002\n");
  tmp.write("disk9/SET.ZIP", randomBytes(testing_support::readHostFile(disk(2) / "SET.ZIP").size(), 9));
  std::map<std::string, std::string> all;
  for (const auto& e : source) all[e.name] = e.data;

  ui.boxes.clear();
  insert(3);
  okWithDisk(3);  // asked for disk 1: disk 3 again (out of order)
  okWithDisk(1);
  okWithDisk(9);  // asked for disk 2: the other set's
  okWithDisk(2);  // asked again: the right one
  okWithDisk(3);
  const TExtractResult result = extract("A:\\SET.ZIP");
  EXPECT_TRUE(result.allRestored());
  EXPECT_EQ(filesBelow(onC("OUT")), all);
  std::vector<std::string> prompts;
  for (const auto& box : ui.boxes) prompts.push_back(box.text.substr(0, box.text.find('\n')));
  EXPECT_EQ(prompts, (std::vector<std::string>{
                         "Вставьте [ Диск 1 ] архива Zip в дисковод", "Вставьте [ Диск 1 ] архива Zip в дисковод",
                         "Вставьте [ Диск 2 ] архива Zip в дисковод",
                         "Диск в дисководе не является [ Диском 2 ] многотомного архива Zip",
                         "Вставьте [ Диск 3 ] архива Zip в дисковод"}));

  // Cancelled at disk 2: the entry wholly on disk 1 cannot exist (BIG goes
  // on to disk 2), so nothing is restored, and no temporary file remains.
  fs::remove_all(onC("OUT"));
  tmp.write("c/OUT/KEEP.TXT", "there before");
  ui.boxes.clear();
  insert(3);
  okWithDisk(1);
  const TExtractResult cancelled = extract("A:\\SET.ZIP");
  EXPECT_EQ(ui.takeUnanswered().size(), 1u);
  EXPECT_TRUE(cancelled.Cancelled);
  EXPECT_TRUE(cancelled.Entries.empty());
  EXPECT_EQ(filesBelow(onC("OUT")), (std::map<std::string, std::string>{{"KEEP.TXT", "there before"}}));

  // Cancelled at disk 3: the entries of disks 1 and 2 are in place, verified.
  fs::remove_all(onC("OUT"));
  insert(3);
  okWithDisk(1);
  okWithDisk(2);
  const TExtractResult partly = extract("A:\\SET.ZIP");
  EXPECT_EQ(ui.takeUnanswered().size(), 1u);
  EXPECT_TRUE(partly.Cancelled);
  EXPECT_EQ(outcomes(partly), (std::map<std::string, TExtractOutcome>{
                                  {"DATA\\0403\\BIG.BIN", TExtractOutcome::Restored},
                                  {"DATA\\0403\\DESC.BIN", TExtractOutcome::Restored},
                                  {"EMPTY.TXT", TExtractOutcome::Restored}}));
  all.erase("RESULT/LAST.BIN");
  EXPECT_EQ(filesBelow(onC("OUT")), all);
}

// The progress callback's cancel (the restore command's progress window)
// stops inside an entry: what was put in place stays, the entry being
// written leaves nothing behind; nor does an extraction that was killed
// (its file, named for a process that no longer runs, is swept).
TEST_F(Extract, ACancelFromTheProgressLeavesNoTemporaryFile) {
  tmp.write("c/ARC.ZIP", buildArchive({HandEntry("FIRST.TXT", "first", 3, 30),
                                       HandEntry("BIG.BIN", randomBytes(300000, 4), 3, 30)}));
  tmp.write("c/OUT/ztx1A2B-999999999.TMP", "half of a file from a killed run");
  TExtractOptions options;
  options.Progress = [](const std::string& name, int64_t done, int64_t total) {
    EXPECT_LE(done, total);
    return name != "BIG.BIN" || done < 100000;
  };
  const TExtractResult result = extract("C:\\ARC.ZIP", options);
  EXPECT_TRUE(result.Cancelled);
  ASSERT_EQ(result.Entries.size(), 1u);
  EXPECT_EQ(result.Entries[0].Outcome, TExtractOutcome::Restored);
  EXPECT_EQ(filesBelow(onC("OUT")), (std::map<std::string, std::string>{{"FIRST.TXT", "first"}}));
}

// More files than a batch holds: each full batch is read back on a worker
// while the next is written, and the files are still decided in their
// order; a Cancel at an existing file of the first batch leaves every file
// after it, read back or not, unplaced and unlisted, and nothing aside.
TEST_F(Extract, BatchesReadBackWhileTheNextIsWrittenAreDecidedInOrder) {
  std::vector<HandEntry> entries;
  std::map<std::string, std::string> all;
  for (int i = 0; i < 600; ++i) {
    const std::string number = std::to_string(i);
    const std::string name = "F" + std::string(3 - number.size(), '0') + number + ".TXT";
    entries.emplace_back(name, "file " + std::to_string(i), 3, 30);
    all[name] = "file " + std::to_string(i);
  }
  tmp.write("c/ARC.ZIP", buildArchive(entries));
  TExtractResult result = extract("C:\\ARC.ZIP");
  EXPECT_TRUE(result.allRestored());
  EXPECT_EQ(result.Entries.size(), 600u);
  EXPECT_EQ(filesBelow(onC("OUT")), all);

  fs::remove_all(onC("OUT"));
  tmp.write("c/OUT/F100.TXT", "on the disk");
  result = extract("C:\\ARC.ZIP", {[](const TExistingFile&) { return TExistingChoice::Cancel; }, {}, {}});
  EXPECT_TRUE(result.Cancelled);
  EXPECT_EQ(result.Entries.size(), 100u);
  std::map<std::string, std::string> before(all.begin(), all.find("F100.TXT"));
  before["F100.TXT"] = "on the disk";
  EXPECT_EQ(filesBelow(onC("OUT")), before);
}

// A name the destination did not hold when the extraction began is taken
// without another look; a file another program puts under it meanwhile is
// still never replaced: that entry fails, named, and leaves nothing aside.
TEST_F(Extract, AFileMadeMeanwhileUnderTheNameIsNeverReplaced) {
  tmp.write("c/ARC.ZIP", buildArchive({HandEntry("A.TXT", "from the archive", 3, 30),
                                       HandEntry("B.TXT", "from the archive", 3, 30)}));
  tmp.write("c/OUT/OLD.TXT", "there before");
  TExtractOptions options;
  options.Progress = [&](const std::string& name, int64_t, int64_t) {
    if (name == "B.TXT" && !fs::exists(onC("OUT/B.TXT"))) tmp.write("c/OUT/B.TXT", "made meanwhile");
    return true;
  };
  const TExtractResult result = extract("C:\\ARC.ZIP", options);
  EXPECT_EQ(outcomes(result), (std::map<std::string, TExtractOutcome>{{"A.TXT", TExtractOutcome::Restored},
                                                                      {"B.TXT", TExtractOutcome::Failed}}));
  EXPECT_EQ(result.Entries.at(1).Reason.rfind("не удаётся поставить файл на место", 0), 0u) << result.Entries.at(1).Reason;
  EXPECT_EQ(filesBelow(onC("OUT")), (std::map<std::string, std::string>{{"A.TXT", "from the archive"},
                                                                        {"B.TXT", "made meanwhile"},
                                                                        {"OLD.TXT", "there before"}}));
}

// Files are checked and put in place a batch at a time: a second entry of
// the same name still finds the first one's file there (and is asked
// about it), and a Cancel at an existing file leaves the entries after it
// unlisted and not in place, with no temporary file, while those before it
// stay restored.
TEST_F(Extract, EntriesOfABatchAreDecidedInTheirOrder) {
  tmp.write("c/ARC.ZIP", buildArchive({HandEntry("A.TXT", "first a", 3, 30), HandEntry("NEW.TXT", "new", 3, 30),
                                       HandEntry("A.TXT", "second a", 3, 30), HandEntry("B.TXT", "from the archive", 3, 30),
                                       HandEntry("LATE.TXT", "late", 3, 30)}));
  std::vector<std::string> asked;
  TExtractResult result = extract("C:\\ARC.ZIP", {[&](const TExistingFile& f) {
                                                    asked.push_back(f.Path);
                                                    return TExistingChoice::Replace;
                                                  },
                                                  {}, {}});
  EXPECT_EQ(asked, std::vector<std::string>{"C:\\OUT\\A.TXT"});
  EXPECT_EQ(filesBelow(onC("OUT")), (std::map<std::string, std::string>{
                                        {"A.TXT", "second a"}, {"NEW.TXT", "new"}, {"B.TXT", "from the archive"},
                                        {"LATE.TXT", "late"}}));

  fs::remove_all(onC("OUT"));
  tmp.write("c/OUT/B.TXT", "on the disk");
  asked.clear();
  result = extract("C:\\ARC.ZIP", {[&](const TExistingFile& f) {
                                     asked.push_back(f.Path);
                                     return f.Path == "C:\\OUT\\B.TXT" ? TExistingChoice::Cancel : TExistingChoice::Keep;
                                   },
                                   {}, {}});
  EXPECT_TRUE(result.Cancelled);
  EXPECT_EQ(asked, (std::vector<std::string>{"C:\\OUT\\A.TXT", "C:\\OUT\\B.TXT"}));
  ASSERT_EQ(result.Entries.size(), 3u);
  EXPECT_EQ(result.Entries[2].Outcome, TExtractOutcome::Kept);
  EXPECT_EQ(filesBelow(onC("OUT")),
            (std::map<std::string, std::string>{{"A.TXT", "first a"}, {"NEW.TXT", "new"}, {"B.TXT", "on the disk"}}));
}
