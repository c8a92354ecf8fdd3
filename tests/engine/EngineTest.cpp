// The engine module driven directly through its exec block: archives it
// writes are checked with the real ZIP tools.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <numeric>

#include "EngineFixture.h"
#include "platform/CodePage.h"

using namespace enginetest;

TEST_F(Engine, ReportsItsVersion) { EXPECT_GE(enginetest::engineModule().version(), 160u); }

// The first mask takes two files and leaves out the other month, the .TXT and the subfolder; the
// second takes the empty .ED1 and the third both DATA files, which makes 5.
TEST_F(Engine, PacksExactlyTheMatchedFilesAndExtractsToTheMonthTree) {
  writeMonth();
  EngineRun engine = runFor({"..\\RESULT\\0403\\0403????.RE?", "..\\RESULT\\0403\\0403????.ED?",
                             "..\\DATA\\0403\\0403????.*"});
  EXPECT_EQ(engine.run(), 5);
  expectSound(archiveHost());
  // The order counts too: entries follow the masks as given, and within a mask the file names.
  std::vector<std::string> expected = {"RESULT/0403/0403011A.RE1", "RESULT/0403/0403011B.RE2",
                                       "RESULT/0403/0403011C.ED1", "DATA/0403/0403011A.TL1",
                                       "DATA/0403/0403011B.ST1"};
  EXPECT_EQ(names(archiveHost()), expected);
  auto view = viewArchive(testing_support::readHostFile(archiveHost()));
  // Entry 1 is the 20000 random bytes, which deflate would only enlarge, so method 0 (stored) is
  // expected; entry 0 is repetitive text and gets method 8 (deflate).
  EXPECT_EQ(view.entries[1].method, 0) << "incompressible data is stored";
  EXPECT_EQ(view.entries[0].method, 8);
  EXPECT_TRUE(tempFolderEmpty());

  fs::path root = tmp.make("extracted");
  ASSERT_EQ(run("unzip -q " + quote(archiveHost().string()) + " -d " + quote(root.string())), 0);
  // A stored name serves as a relative path on both sides, below the extraction folder and below
  // C:\, so one list drives the whole comparison.
  for (const auto& name : expected) {
    SCOPED_TRACE(name);
    EXPECT_EQ(testing_support::readHostFile(root / name), testing_support::readHostFile(cHost / name));
  }
}

TEST_F(Engine, StoredNamesFollowTheMaskAsWritten) {
  writeMonth();
  put("TALVERO/LOCAL.TXT", "x");
  struct Case {
    std::string mask;
    bool recurse;
    std::string root;
    std::vector<std::string> stored;
  };
  // Leading dots and the drive are dropped and an inner ".." is resolved, while the folder keeps
  // the mask's letters and the file takes those on disk: "..\result\0403\0403011a.re1" is stored
  // as "result/0403/0403011A.RE1". A mask that names a folder packs its files, and a root
  // directory finds the files without entering the stored name.
  const std::vector<Case> cases = {
      {"..\\RESULT\\0403\\0403011A.RE1", false, "", {"RESULT/0403/0403011A.RE1"}},
      {".\\..\\RESULT\\0403\\*.RE1", false, "", {"RESULT/0403/0403011A.RE1", "RESULT/0403/0503011A.RE1"}},
      {"C:\\RESULT\\0403\\0403011A.RE?", false, "", {"RESULT/0403/0403011A.RE1"}},
      {"..\\TALVERO\\..\\RESULT\\0403\\0403011A.RE1", false, "", {"RESULT/0403/0403011A.RE1"}},
      {"..\\result\\0403\\0403011a.re1", false, "", {"result/0403/0403011A.RE1"}},
      {"..\\RESULT\\0403\\0403011?.RE1", true, "", {"RESULT/0403/0403011A.RE1", "RESULT/0403/SUB/0403011E.RE1"}},
      {"..\\RESULT\\0403\\SUB", false, "", {"RESULT/0403/SUB/0403011E.RE1"}},
      {"LOCAL.TXT", false, "", {"LOCAL.TXT"}},
      {"0403\\0403011A.RE1", false, "C:\\RESULT\\", {"0403/0403011A.RE1"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mask);
    // Without this, entries of the previous mask would be carried over and the list of names would
    // no longer show what this mask alone does.
    fs::remove(archiveHost());
    EngineRun engine = runFor({c.mask});
    engine.recurse = c.recurse;
    engine.rootDirectory = c.root;
    EXPECT_EQ(engine.run(), int32_t(c.stored.size()));
    EXPECT_EQ(names(archiveHost()), c.stored);
  }
}

TEST_F(Engine, CallbacksComeInBatchOrderWithConsistentTotals) {
  writeMonth();
  EngineRun engine = runFor({"..\\RESULT\\0403\\0403????.RE?", "..\\DATA\\0403\\*.*"});
  // The first mask gives two files and the DATA mask the other two. The run has to succeed before
  // the callbacks are worth reading, hence the ASSERT.
  ASSERT_EQ(engine.run(), 4);
  const auto& calls = engine.callbacks;
  ASSERT_GE(calls.size(), 4u);
  EXPECT_EQ(calls[0].action, ZCB_BATCH_COUNT);
  EXPECT_EQ(calls[0].number, 4);
  EXPECT_EQ(calls[1].action, ZCB_BATCH_BYTES);
  EXPECT_EQ(calls.back().action, ZCB_END_BATCH);

  std::vector<std::string> begun;
  int64_t progress = 0;
  // Set at the first file and not cleared again: it guards only against progress reported before
  // any file was announced.
  bool inFile = false;
  // The two announcements at the front and the end of the batch at the back were checked above.
  // Writing i + 1 < size() avoids subtracting from an unsigned size.
  for (size_t i = 2; i + 1 < calls.size(); ++i) {
    SCOPED_TRACE(i);
    if (calls[i].action == ZCB_BEGIN_FILE) {
      begun.push_back(calls[i].text);
      inFile = true;
    } else {
      // Nothing but file starts and progress may stand in the middle, so a message or a skipped
      // file also ends the test here.
      ASSERT_EQ(calls[i].action, ZCB_PROGRESS);
      EXPECT_TRUE(inFile) << "progress before the first file began";
      progress += calls[i].number;
    }
  }
  // Progress comes in pieces whose number isn't fixed, so only their sum is compared with the
  // announced total. The matched files hold 50000 + 20000 + 3000 + 9437184 bytes.
  EXPECT_EQ(progress, calls[1].number);
  std::vector<std::string> expected = {"C:\\RESULT\\0403\\0403011A.RE1", "C:\\RESULT\\0403\\0403011B.RE2",
                                       "C:\\DATA\\0403\\0403011A.TL1", "C:\\DATA\\0403\\0403011B.ST1"};
  EXPECT_EQ(begun, expected);
}

TEST_F(Engine, UpdateAddsAndReplacesNewerFreshenOnlyReplaces) {
  put("RESULT/0403/A.RE1", "old A");
  put("RESULT/0403/B.RE1", "B");
  ASSERT_EQ(runFor({"..\\RESULT\\0403\\*.RE1"}).run(), 2);
  // These bytes hold the old A and B. They are written back before each mode, so that no mode
  // starts from the result of the one before.
  const std::string base = testing_support::readHostFile(archiveHost());

  fs::path a = put("RESULT/0403/A.RE1", "new A, longer");
  // Rewriting the file moments later could leave its time within the same two-second step of a DOS
  // time stamp; two hours put it clearly after the packed one.
  fs::last_write_time(a, fs::last_write_time(a) + std::chrono::hours(2));
  put("RESULT/0403/C.RE1", "C");

  struct Case {
    const char* mode;
    bool update, freshen;
    int32_t count;
    std::vector<std::string> names;
    std::vector<std::string> skipped;
  };
  // A is newer, B is unchanged and C has no entry yet. Adding packs all 3 regardless; update takes
  // A and C and skips B; freshen takes only A and skips B and also C, which therefore stays out of
  // the archive.
  const std::vector<Case> cases = {
      {"add", false, false, 3, {"RESULT/0403/A.RE1", "RESULT/0403/B.RE1", "RESULT/0403/C.RE1"}, {}},
      {"update", true, false, 2, {"RESULT/0403/A.RE1", "RESULT/0403/B.RE1", "RESULT/0403/C.RE1"},
       {"C:\\RESULT\\0403\\B.RE1"}},
      {"freshen", false, true, 1, {"RESULT/0403/A.RE1", "RESULT/0403/B.RE1"},
       {"C:\\RESULT\\0403\\B.RE1", "C:\\RESULT\\0403\\C.RE1"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    tmp.write("c/ARCHIVE/200403RES.ZIP", base);
    EngineRun engine = runFor({"..\\RESULT\\0403\\*.RE1"});
    engine.update = c.update;
    engine.freshen = c.freshen;
    EXPECT_EQ(engine.run(), c.count);
    expectSound(archiveHost());
    EXPECT_EQ(names(archiveHost()), c.names);
    std::vector<std::string> skipped;
    for (const auto& call : engine.callbacks)
      if (call.action == ZCB_SKIPPED) skipped.push_back(call.text);
    EXPECT_EQ(skipped, c.skipped);
    std::string content;
    // A is replaced in all three modes, so the new text is expected each time; a run that merely
    // counted A but copied the old entry would show here.
    run("unzip -p " + quote(archiveHost().string()) + " RESULT/0403/A.RE1", &content);
    EXPECT_EQ(content, "new A, longer");
  }
}

TEST_F(Engine, UpdateAndFreshenReplaceAnEntryWhoseTimeOrSizeDiffers) {
  fs::path grown = put("RESULT/0403/GROWN.RE1", "line 1\r\n");
  fs::path older = put("RESULT/0403/OLDER.RE1", "second copy");
  put("RESULT/0403/SAME.RE1", "unchanged");
  // This date is what the archive records for OLDER. The later copy is dated a further 30 days
  // back, so a test for "newer than the entry" alone would miss it.
  fs::last_write_time(older, fs::last_write_time(older) - std::chrono::hours(1));
  ASSERT_EQ(runFor({"..\\RESULT\\0403\\*.RE1"}).run(), 3);
  const std::string base = testing_support::readHostFile(archiveHost());

  // A line appended, then the old time stamp put back (touch -r).
  const auto grownTime = fs::last_write_time(grown);
  // The file grows from 8 to 16 bytes while its time is put back, which leaves the size as the
  // visible difference. The time is set after the write because writing changes it.
  put("RESULT/0403/GROWN.RE1", "line 1\r\nline 2\r\n");
  fs::last_write_time(grown, grownTime);
  // An older copy of the same size restored over the file.
  const auto olderTime = fs::last_write_time(older);
  // The two spaces keep the text at 11 bytes, the length of "second copy", so here the size says
  // nothing and the earlier time has to give the change away.
  put("RESULT/0403/OLDER.RE1", "first  copy");
  fs::last_write_time(older, olderTime - std::chrono::hours(24 * 30));

  // Each file already has an entry, so update has nothing to add and both modes are expected to
  // give the same result: two replaced, one skipped.
  for (bool freshen : {false, true}) {
    SCOPED_TRACE(freshen ? "freshen" : "update");
    tmp.write("c/ARCHIVE/200403RES.ZIP", base);
    EngineRun engine = runFor({"..\\RESULT\\0403\\*.RE1"});
    engine.update = !freshen;
    engine.freshen = freshen;
    EXPECT_EQ(engine.run(), 2);
    expectSound(archiveHost());
    EXPECT_EQ(names(archiveHost()),
              (std::vector<std::string>{"RESULT/0403/GROWN.RE1", "RESULT/0403/OLDER.RE1", "RESULT/0403/SAME.RE1"}));
    std::vector<std::string> skipped;
    for (const auto& call : engine.callbacks)
      if (call.action == ZCB_SKIPPED) skipped.push_back(call.text);
    EXPECT_EQ(skipped, std::vector<std::string>{"C:\\RESULT\\0403\\SAME.RE1"});
    for (const char* name : {"GROWN.RE1", "OLDER.RE1"}) {
      std::string content;
      run("unzip -p " + quote(archiveHost().string()) + " RESULT/0403/" + name, &content);
      EXPECT_EQ(content, testing_support::readHostFile(cHost / "RESULT" / "0403" / name)) << name;
    }
  }
}

// The DOS date shows every time before 1980 as 1980 and every time after
// 2107 as 2107: a file rewritten at the same size and re-dated there is
// still seen as changed, by the UT field's time where it fits (1901 to
// 2038), else by its CRC. The field is Info-ZIP's: unzip and zipinfo read it.
TEST_F(Engine, UpdateSeesChangesTheDosDateCannotShow) {
  // UTIME_OMIT leaves the access time alone; only the modification time is set, to a whole second.
  // Calls that pass put(...) write the file first and date it afterwards, as the argument is
  // evaluated before the call.
  const auto setTime = [](const fs::path& file, long long seconds) {
    const struct timespec times[2] = {{0, UTIME_OMIT}, {static_cast<time_t>(seconds), 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
  };
  // Seconds since 1970 of noon (UTC) on the 1st of June 1975, 1976, 2110 and 2111.
  constexpr long long k1975 = 170856000, k1976 = 202478400, k2110 = 4431067200, k2111 = 4462603200;
  // 1975 lies before the DOS range but fits a signed 32-bit time. The 2110 value, 4431067200, is
  // above 2147483647 and doesn't fit, so the next two files have no usable UT time to be compared
  // by.
  setTime(put("RESULT/0403/PRE1980.RE1", "old sonde"), k1975);
  setTime(put("RESULT/0403/POST2107.RE1", "far sonde"), k2110);
  setTime(put("RESULT/0403/REDATED.RE1", "same data"), k2110);
  ASSERT_EQ(runFor({"..\\RESULT\\0403\\*.RE1"}).run(), 3);
  expectSound(archiveHost());
  std::string verbose;
  EXPECT_EQ(run("zipinfo -v " + quote(archiveHost().string()), &verbose), 0) << verbose;
  // 0x5455 is the extra field's identifier, the letters "UT" read as a little-endian number.
  EXPECT_NE(verbose.find("0x5455"), std::string::npos) << verbose;
  std::string listed;
  run("unzip -Z -T " + quote(archiveHost().string()), &listed);
  // Noon UTC falls on the same calendar day in zones from 12 hours behind to nearly 12 ahead, so
  // the date can be looked for without fixing the time zone.
  EXPECT_NE(listed.find("19750601"), std::string::npos) << "the UT time read back:\n" << listed;

  // Only the case of the letters changes, so the size stays at 9 bytes. PRE1980 is told apart by
  // its UT time, 1975 against 1976; POST2107 shows 2107 both times, which leaves the CRC.
  setTime(put("RESULT/0403/PRE1980.RE1", "OLD SONDE"), k1976);
  setTime(put("RESULT/0403/POST2107.RE1", "FAR SONDE"), k2111);
  setTime(cHost / "RESULT" / "0403" / "REDATED.RE1", k2111);  // only the time: the entry still holds the file
  EngineRun engine = runFor({"..\\RESULT\\0403\\*.RE1"});
  engine.update = true;
  // REDATED has a new time but the same CRC, so it isn't packed again; the two rewritten files
  // make the count.
  EXPECT_EQ(engine.run(), 2);
  expectSound(archiveHost());
  std::vector<std::string> skipped;
  for (const auto& call : engine.callbacks)
    if (call.action == ZCB_SKIPPED) skipped.push_back(call.text);
  EXPECT_EQ(skipped, std::vector<std::string>{"C:\\RESULT\\0403\\REDATED.RE1"});
  for (const char* name : {"PRE1980.RE1", "POST2107.RE1", "REDATED.RE1"}) {
    std::string content;
    run("unzip -p " + quote(archiveHost().string()) + " RESULT/0403/" + name, &content);
    EXPECT_EQ(content, testing_support::readHostFile(cHost / "RESULT" / "0403" / name)) << name;
  }
}

TEST_F(Engine, StopAnswerLeavesTheArchiveAsItWas) {
  writeMonth();
  // An archive with one entry exists beforehand, so each stop can be checked against real content
  // and not just against a missing file.
  ASSERT_EQ(runFor({"..\\RESULT\\0403\\0403011A.RE1"}).run(), 1);
  const std::string before = testing_support::readHostFile(archiveHost());
  struct Case {
    const char* where;
    int stopAt;
  };
  // Indexes follow the callback order: 0 and 1 are the batch announcements, 2 starts the first
  // file and 3 is its first progress. Together they stop the run both before any data is handled
  // and in the middle of the work.
  for (const Case& c : {Case{"batch count", 0}, Case{"batch bytes", 1}, Case{"first file", 2},
                        Case{"first progress", 3}, Case{"later file", 6}}) {
    SCOPED_TRACE(c.where);
    EngineRun engine = runFor({"..\\RESULT\\0403\\0403????.RE?", "..\\DATA\\0403\\*.*"});
    engine.stopAt = c.stopAt;
    // Both 0 and a negative result are accepted for a stopped run; what counts is that no packed
    // files are reported.
    EXPECT_LE(engine.run(), 0);
    // The callback that was answered with -1 has to be the last: stopping at index 3 leaves
    // exactly 4 recorded.
    EXPECT_EQ(engine.callbacks.size(), size_t(c.stopAt + 1)) << "no callback after the stop";
    EXPECT_EQ(testing_support::readHostFile(archiveHost()), before);
    EXPECT_TRUE(tempFolderEmpty());
  }
}

TEST_F(Engine, RefusesFilesAbove4GiBBeforeWriting) {
  writeMonth();
  ASSERT_EQ(runFor({"..\\RESULT\\0403\\0403011A.RE1"}).run(), 1);
  const std::string before = testing_support::readHostFile(archiveHost());
  fs::path huge = put("DATA/0403/0403011Z.ST1", "");
  int fd = ::open(huge.c_str(), O_WRONLY);
  ASSERT_GE(fd, 0);
  // One byte more than 2^32, beyond what a classic 32-bit ZIP size field can hold. off_t is
  // widened before the shift, as 1 << 32 would overflow an int.
  ASSERT_EQ(::ftruncate(fd, (off_t(1) << 32) + 1), 0);  // sparse: costs no disk space
  ::close(fd);

  // The mask also matches two ordinary files. They aren't packed either: one file that is too
  // large refuses the whole run.
  EngineRun engine = runFor({"..\\DATA\\0403\\*.*"});
  EXPECT_EQ(engine.run(), -1);
  ASSERT_EQ(engine.messages().size(), 1u);
  EXPECT_NE(engine.messages()[0].find("4 ГБ"), std::string::npos) << engine.messages()[0];
  for (const auto& call : engine.callbacks) EXPECT_EQ(call.action, ZCB_MESSAGE) << "refused before the batch";
  EXPECT_EQ(testing_support::readHostFile(archiveHost()), before);
  EXPECT_TRUE(tempFolderEmpty());
}

TEST_F(Engine, AFullDisketteFailsTheRunAndKeepsTheOldArchive) {
  // A: holds 300000 bytes; the new archive would not fit beside the old one.
  put("RESULT/0403/0403011A.RE1", "first");
  // Random bytes don't deflate, so the two files need over 400000 bytes in the archive, more than
  // the whole diskette holds. The one small file packed first does fit and provides the old
  // archive.
  put("RESULT/0403/0403011B.RE1", randomBytes(200000, 5));
  put("RESULT/0403/0403011C.RE1", randomBytes(200000, 6));
  insert(1);
  ASSERT_EQ(runFor({"..\\RESULT\\0403\\0403011A.RE1"}, "A:\\200403RES.ZIP").run(), 1);
  const std::string before = testing_support::readHostFile(disk(1) / "200403RES.ZIP");
  struct Case {
    const char* name;
    std::string tempDirectory;
  };
  for (const Case& c : {Case{"written aside on C:, then moved", "C:\\TEMP\\"},
                        Case{"written aside on the diskette itself", "A:\\"}}) {
    SCOPED_TRACE(c.name);
    EngineRun engine = runFor({"..\\RESULT\\0403\\*.RE1"}, "A:\\200403RES.ZIP");
    engine.tempDirectory = c.tempDirectory;
    EXPECT_EQ(engine.run(), -1);
    ASSERT_FALSE(engine.messages().empty());
    // Only the last message is examined, and only for the reason, so other messages may come
    // before it.
    EXPECT_NE(engine.messages().back().find("Недостаточно места на диске."), std::string::npos)
        << engine.messages().back();
    EXPECT_EQ(testing_support::readHostFile(disk(1) / "200403RES.ZIP"), before);
    std::vector<std::string> onDisk;
    // Listing the whole diskette catches leftovers under whatever name the engine gives its work
    // file.
    for (const auto& e : fs::directory_iterator(disk(1))) onDisk.push_back(e.path().filename().string());
    EXPECT_EQ(onDisk, std::vector<std::string>{"200403RES.ZIP"}) << "no work file left on the diskette";
    EXPECT_TRUE(tempFolderEmpty());
  }
}

TEST_F(Engine, ANewArchiveThatDoesNotFitTheDisketteIsReportedAsNotWritten) {
  put("RESULT/0403/0403011B.RE1", randomBytes(200000, 5));
  put("RESULT/0403/0403011C.RE1", randomBytes(200000, 6));
  insert(1);
  EngineRun engine = runFor({"..\\RESULT\\0403\\*.RE1"}, "A:\\200403RES.ZIP");
  EXPECT_EQ(engine.run(), -1);
  // With no old archive to keep, the exact text is compared: one message, the archive's path on
  // its first line and the reason on the second.
  EXPECT_EQ(engine.messages(),
            std::vector<std::string>{"Невозможно записать архив A:\\200403RES.ZIP.\nНедостаточно места на диске."});
  // A partly written archive would look like a usable one, so the diskette has to be empty again.
  EXPECT_TRUE(fs::is_empty(disk(1)));
  EXPECT_TRUE(tempFolderEmpty());
}

TEST_F(Engine, DamagedOrMissingInputsChangeNothing) {
  put("RESULT/0403/A.RE1", "A");
  tmp.write("c/ARCHIVE/200403RES.ZIP", "this is not an archive at all, just text");
  // The text holds no end record at all. Adding to such a file is an error with one message, and
  // the file isn't overwritten with a new archive.
  EngineRun damaged = runFor({"..\\RESULT\\0403\\*.*"});
  EXPECT_EQ(damaged.run(), -1);
  EXPECT_EQ(damaged.messages().size(), 1u);
  EXPECT_EQ(testing_support::readHostFile(archiveHost()), "this is not an archive at all, just text");

  // The text file goes first, so that the exists() check below shows whether this run created an
  // archive. Matching nothing is no error: the result is 0, not -1.
  fs::remove(archiveHost());
  EngineRun nothing = runFor({"..\\RESULT\\0403\\*.XYZ"});
  EXPECT_EQ(nothing.run(), 0);
  EXPECT_FALSE(fs::exists(archiveHost())) << "no archive is made for no files";
  EXPECT_TRUE(tempFolderEmpty());
}

// A comment holding the end record's signature makes the readers that take
// the last signature for the end record (Python's zipfile, Info-ZIP) find no
// entry: the engine writes no such archive, and an update leaves the old one.
TEST_F(Engine, RefusesACommentHoldingTheEndRecordSignature) {
  const std::string old = buildArchive({{"RESULT/0403/0403011A.RE1", "first results"}});
  tmp.write("c/ARCHIVE/200403RES.ZIP", old);
  put("RESULT/0403/0403NEW.RE1", "new");
  EngineRun engine = runFor({"..\\RESULT\\0403\\0403NEW.RE1"});
  // The signature sits after the 8 bytes of "station " and is followed by 19 more bytes. An end
  // record has 18 bytes after its signature, so a reader would find room for a whole one inside
  // the comment.
  engine.comment = std::string("station PK\x05\x06", 12) + std::string(16, 'x') + "end";
  EXPECT_EQ(engine.run(), -1);
  ASSERT_EQ(engine.messages().size(), 1u);
  EXPECT_NE(engine.messages()[0].find("сигнатуру конечной записи"), std::string::npos) << engine.messages()[0];
  EXPECT_EQ(testing_support::readHostFile(archiveHost()), old);
  EXPECT_TRUE(tempFolderEmpty());
}

TEST_F(Engine, CommentNamesAndHostBytesFollowTheArchivesConvention) {
  put("RESULT/0403/ПРОБА.TXT", "cyrillic name");
  // The comment is handed over as Windows-1251 bytes and expected back unchanged, byte for byte.
  const std::string comment = *plat::utf8ToCp1251("Архив станции 12345: Март-2004");

  // A new archive: ANSI names, host NTFS with format 2.0, so the component
  // reads names and comment unconverted.
  EngineRun fresh = runFor({"..\\RESULT\\0403\\*.TXT"});
  fresh.comment = comment;
  ASSERT_EQ(fresh.run(), 1);
  auto view = viewArchive(testing_support::readHostFile(archiveHost()));
  EXPECT_EQ(view.comment, comment);
  ASSERT_EQ(view.entries.size(), 1u);
  EXPECT_EQ(view.entries[0].host, 11);
  EXPECT_EQ(view.entries[0].version, 20);
  EXPECT_EQ(view.entries[0].name, *plat::utf8ToCp1251("RESULT/0403/ПРОБА.TXT"));

  // An archive whose first entry is MS-DOS: its names are OEM, and so are the
  // new ones. Bytes in front of it and a data descriptor are carried over.
  tmp.write("c/ARCHIVE/200403RES.ZIP",
            buildArchive({HandEntry{"OLD.TXT", "old data", 0, 20, 0, "", true}}, "old", "SFX!"));
  // No comment is set on this run, so the old archive's "old" is expected to disappear, whereas
  // its entry is kept. The names change encoding too: the same file is now stored in code page 866
  // with host 0.
  EngineRun oem = runFor({"..\\RESULT\\0403\\*.TXT"});
  ASSERT_EQ(oem.run(), 1);
  expectSound(archiveHost());
  view = viewArchive(testing_support::readHostFile(archiveHost()));
  ASSERT_EQ(view.entries.size(), 2u);
  EXPECT_EQ(view.entries[1].host, 0);
  EXPECT_EQ(view.entries[1].name, *plat::utf8ToCp866("RESULT/0403/ПРОБА.TXT"));
  EXPECT_EQ(view.comment, "") << "the comment is what the caller passed";
  std::string old;
  // Reading the old entry through unzip shows that its data is still found although it was packed
  // behind four foreign bytes and with its sizes in a descriptor.
  run("unzip -p " + quote(archiveHost().string()) + " OLD.TXT", &old);
  EXPECT_EQ(old, "old data");
}

TEST_F(Engine, OneWorkerAndManyWorkersWriteTheSameArchive) {
  // Sizes run from 5000 to 5513 bytes and one file of 9 MiB joins them, so parallel workers have
  // jobs of very different length and can finish out of order.
  for (int i = 0; i < 150; ++i) put("DATA/0403/0403" + std::to_string(1000 + i) + ".TL1", compressible(5000 + i * 37, std::to_string(i)));
  put("DATA/0403/0403BIG0.ST1", compressible(9u << 20, "big"));
  std::string single, many;
  // The variable is set anew for each pass and removed after the loop, so that later tests in this
  // process don't inherit it.
  for (const char* threads : {"1", "4"}) {
    SCOPED_TRACE(threads);
    ::setenv("ZIPDLL_THREADS", threads, 1);
    fs::remove(archiveHost());
    EXPECT_EQ(runFor({"..\\DATA\\0403\\*.*"}).run(), 151);
    expectSound(archiveHost());
    (threads[0] == '1' ? single : many) = testing_support::readHostFile(archiveHost());
  }
  ::unsetenv("ZIPDLL_THREADS");
  // Whole archives are compared, so the order of entries, the compressed bytes and the headers all
  // have to be independent of the number of workers.
  EXPECT_EQ(single, many);
}

TEST_F(Engine, AProcessKilledDuringTheRunLeavesTheOldArchiveReadable) {
  writeMonth();
  ASSERT_EQ(runFor({"..\\RESULT\\0403\\0403011A.RE1"}).run(), 1);
  const std::string before = testing_support::readHostFile(archiveHost());
  // The run happens in a child process because SIGKILL can't be caught: no destructor or cleanup
  // code gets a chance, as in a real sudden end. The archive to be kept was made before the fork.
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    EngineRun engine = runFor({"..\\RESULT\\0403\\*.*", "..\\DATA\\0403\\*.*"});
    int progress = 0;
    engine.onCallback = [&](const enginetest::Callback& call) {
      // The counter moves only on progress callbacks, since && stops at any other action. The
      // third one lies inside the batch, after packing has begun.
      if (call.action == ZCB_PROGRESS && ++progress == 3) ::raise(SIGKILL);
    };
    engine.run();
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // A child that finished its run would leave through _exit(0) and fail this check, so the test
  // can't pass without the kill having happened. The temporary folder isn't checked: a killed
  // process can't tidy it.
  ASSERT_TRUE(WIFSIGNALED(status)) << "the run was killed in the middle";
  EXPECT_EQ(testing_support::readHostFile(archiveHost()), before);
  expectSound(archiveHost());
}

TEST_F(Engine, TemporaryFolderOnAnotherDrive) {
  writeMonth();
  EngineRun engine = runFor({"..\\RESULT\\0403\\0403????.RE?"});
  engine.tempDirectory = "A:\\";  // the archive is on C:, so no rename can carry it over
  EXPECT_EQ(engine.run(), 2);
  expectSound(archiveHost());
  // Both ends of the move are checked for leftovers: the temporary drive here, and the archive's
  // own folder in the loop below.
  EXPECT_TRUE(fs::is_empty(disk(1)));
  EXPECT_EQ(names(archiveHost()), (std::vector<std::string>{"RESULT/0403/0403011A.RE1", "RESULT/0403/0403011B.RE2"}));
  for (const auto& entry : fs::directory_iterator(cHost / "ARCHIVE"))
    EXPECT_EQ(entry.path().filename(), "200403RES.ZIP") << "no work file left beside the archive";
}

TEST_F(Engine, RefusesToPassTheClassicEntryLimit) {
  std::vector<HandEntry> entries;
  // 65535 is the largest value of the end record's 16-bit count. One more entry would make 65536,
  // which wraps to 0. The entries are empty to keep the archive small.
  for (int i = 0; i < 65535; ++i) entries.push_back(HandEntry{"E" + std::to_string(i), "", 11, 20, 0, "", false});
  const std::string full = buildArchive(entries);
  tmp.write("c/ARCHIVE/200403RES.ZIP", full);
  put("RESULT/0403/ONE.MORE", "x");
  EngineRun engine = runFor({"..\\RESULT\\0403\\ONE.MORE"});
  EXPECT_EQ(engine.run(), -1);
  ASSERT_EQ(engine.messages().size(), 1u);
  // The limit named is one below the field's maximum, because 65535 also serves as the mark that
  // sends readers to a Zip64 record.
  EXPECT_NE(engine.messages()[0].find("65534"), std::string::npos) << engine.messages()[0];
  EXPECT_EQ(testing_support::readHostFile(archiveHost()), full);
  EXPECT_TRUE(tempFolderEmpty());
}

// The update takes only the end record other readers take (Python's zipfile,
// Info-ZIP: the last signature of the file): a record before a cut one, one
// whose comment runs past the end, or one whose comment holds the signature
// is an archive they read otherwise or not at all, refused as damaged. Bytes
// after a sound record's comment are carried on without a word.
TEST_F(Engine, TakesOnlyTheEndRecordOtherReadersTake) {
  const std::string good = buildArchive({{"RESULT/0403/0403011A.RE1", "first results"}});
  const std::string signature("PK\x05\x06", 4);
  std::string overrun = good;
  // Without a comment, the file's last two bytes are the comment length; this sets the low one.
  overrun[good.size() - 2] = 5;  // a comment of 5 bytes, none there
  struct Case {
    const char* what;
    std::string bytes;
    const char* inMessage;  // nullptr: updated
  };
  // Seven bytes, the signature and "cut", are too few for the 22 of an end record. In the third
  // case the signature and 18 zeros make up exactly 22, so the comment is itself a complete, empty
  // end record.
  for (const Case& c : {
           Case{"a cut record after it", good + signature + "cut", "конечная запись архива обрезана"},
           Case{"its comment runs past the end", overrun, "конечная запись архива обрезана"},
           Case{"its comment holds the signature",
                buildArchive({{"RESULT/0403/0403011A.RE1", "first results"}}, signature + std::string(18, '\0')),
                "за конечной записью архива стоит ещё одна её сигнатура"},
           Case{"bytes after it", good + "trailing bytes", nullptr},
       }) {
    SCOPED_TRACE(c.what);
    tmp.write("c/ARCHIVE/200403RES.ZIP", c.bytes);
    put("RESULT/0403/0403NEW.RE1", "new");
    EngineRun engine = runFor({"..\\RESULT\\0403\\0403NEW.RE1"});
    engine.update = true;
    // The accepted case ends here, as the checks below demand a refusal and an unchanged file.
    if (!c.inMessage) {
      EXPECT_EQ(engine.run(), 1);
      expectSound(archiveHost());
      continue;
    }
    EXPECT_EQ(engine.run(), -1);
    ASSERT_EQ(engine.messages().size(), 1u);
    EXPECT_NE(engine.messages()[0].find(c.inMessage), std::string::npos) << engine.messages()[0];
    EXPECT_EQ(testing_support::readHostFile(archiveHost()), c.bytes);
    EXPECT_TRUE(tempFolderEmpty());
  }
}

// An end record whose count disagrees with the directory it describes (damage,
// or a count that wrapped past 65535) must stop the run: an update would
// otherwise silently drop every entry the count leaves out.
TEST_F(Engine, RefusesAnArchiveWhoseEndRecordDisagreesWithItsDirectory) {
  std::vector<HandEntry> entries;
  for (int i = 0; i < 183; ++i)
    entries.push_back(HandEntry{"DATA/0403/04030" + std::to_string(100 + i) + ".TL1", "raw " + std::to_string(i)});
  const std::string good = buildArchive(entries);
  // The archive has no comment, so its end record is exactly the last 22 bytes. Within it, offset
  // 8 holds the entries on this disk, 10 the total, 12 the directory's size and 16 its offset.
  const size_t end = good.size() - 22;
  // Bytes are overwritten in place, so the length stays the same and each case differs from the
  // sound archive only in the chosen field.
  auto patched = [&](size_t offset, std::string bytes) {
    std::string copy = good;
    copy.replace(offset, bytes.size(), bytes);
    return copy;
  };
  auto bytes32 = [](uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
  // The true size is read from the archive so that the cases can miss it by a single byte in
  // either direction.
  const uint32_t centralSize = le32(good, end + 12);
  struct Case {
    const char* what;
    std::string bytes;
    std::string inMessage;
  };
  for (const Case& c : {
           Case{"count says 5", patched(end + 8, std::string("\x05\x00\x05\x00", 4)), "записей 183"},
           Case{"count wrapped to 0", patched(end + 8, std::string(4, '\0')), "записей 183"},
           Case{"count says 200", patched(end + 8, std::string("\xC8\x00\xC8\x00", 4)), "называет 200"},
           Case{"entries on this disk differ", patched(end + 8, "\x05\x00"), "центральный каталог"},
           Case{"directory size short", patched(end + 12, bytes32(centralSize - 1)), "центральный каталог"},
           Case{"directory size long", patched(end + 12, bytes32(centralSize + 1)), "центральный каталог"},
           Case{"offset beyond the directory", patched(end + 16, bytes32(le32(good, end + 16) + 1)),
                "центральный каталог"},
       }) {
    SCOPED_TRACE(c.what);
    tmp.write("c/ARCHIVE/200403RES.ZIP", c.bytes);
    put("DATA/0403/0403NEW.TL1", "new");
    EngineRun engine = runFor({"..\\DATA\\0403\\0403NEW.TL1"});
    engine.update = true;
    EXPECT_EQ(engine.run(), -1);
    ASSERT_EQ(engine.messages().size(), 1u);
    EXPECT_NE(engine.messages()[0].find("Архив \"C:\\ARCHIVE\\200403RES.ZIP\" повреждён"), std::string::npos)
        << engine.messages()[0];
    // The fragment shows which check refused the archive: too small a count is answered with the
    // 183 entries really found, too large a one with the 200 claimed.
    EXPECT_NE(engine.messages()[0].find(c.inMessage), std::string::npos) << engine.messages()[0];
    EXPECT_EQ(testing_support::readHostFile(archiveHost()), c.bytes) << "the archive is left as it was";
    EXPECT_TRUE(tempFolderEmpty());
  }
}

// An entry whose central header disagrees with its local header or data
// descriptor cannot be copied faithfully: by the central size its data
// would be cut short or run into the next record. One flipped bit of a
// central directory does it while `unzip -t`, which reads the local
// header, still passes. The update stops before writing and names the entry.
TEST_F(Engine, RefusesAnEntryWhoseLocalHeaderOrDescriptorDisagrees) {
  const std::string plainName = "RESULT/0403/0403011A.RE1", describedName = "RESULT/0403/0403011B.RE1";
  // All three names are 24 bytes long and the data is stored uncompressed, so a record's length is
  // 30 + 24 + its data. The offsets below depend on these lengths; changing a name or a text here
  // moves them.
  const std::string good = buildArchive({{"RESULT/0403/0403010A.RE1", "first entry, sound"},
                                         {plainName, std::string(300, 'p')},
                                         {describedName, std::string(200, 'd'), 0, 20, 0, "", true}});
  const size_t end = good.size() - 22;
  // Offsets of the second and third entries' headers.
  const size_t plainLocal = 30 + 24 + 18, describedLocal = plainLocal + 30 + 24 + 300;
  const size_t central = le32(good, end + 16);
  // A central header without extra field or comment takes 46 + 24 = 70 bytes, which puts the
  // second at 70 and the third at 140 from the directory's start.
  const size_t plainCentral = central + 46 + 24, describedCentral = plainCentral + 46 + 24;
  // The descriptor follows the third entry's 200 data bytes: 426 + 254 = 680. Its CRC comes 4
  // bytes later, after the signature.
  const size_t descriptor = describedLocal + 30 + 24 + 200;
  // The value is written low byte first over width bytes: 23 with width 2 becomes 0x17 0x00.
  // Narrower fields need their width given, or the neighbouring field would be overwritten.
  auto patched = [&](size_t offset, uint32_t value, size_t width = 4) {
    std::string copy = good;
    for (size_t i = 0; i < width; ++i) copy[offset + i] = char(value >> (8 * i));
    return copy;
  };
  struct Case {
    const char* what;
    std::string bytes;
    std::string name;
    std::string inMessage;
  };
  // Central offsets 16, 20 and 24 are the CRC, compressed size and size; local offsets 8, 18, 26
  // and 30 are the method, compressed size, name length and name. A central size of 290 would lose
  // the last 10 of 300 bytes, and 310 would reach into the next record. Position 30 + 23 is the
  // name's last character, so .RE1 becomes .RE2.
  for (const Case& c : {
           Case{"central compressed size understated", patched(plainCentral + 20, 290), plainName,
                "сжатый размер: в центральном каталоге 290, в локальном заголовке 300"},
           Case{"central compressed size overstated", patched(plainCentral + 20, 310), plainName, "сжатый размер"},
           Case{"central size differs", patched(plainCentral + 24, 301), plainName,
                "(размер: в центральном каталоге 301, в локальном заголовке 300)"},
           Case{"central CRC differs", patched(plainCentral + 16, crc32Of("another")), plainName, "CRC-32"},
           Case{"local name length differs", patched(plainLocal + 26, 23, 2), plainName, "длина имени"},
           Case{"local name differs", patched(plainLocal + 30 + 23, '2', 1), plainName,
                "(имя: в центральном каталоге \"RESULT/0403/0403011A.RE1\", в локальном заголовке "
                "\"RESULT/0403/0403011A.RE2\")"},
           Case{"local method differs", patched(plainLocal + 8, 8, 2), plainName, "метод сжатия"},
           Case{"descriptor understated by the central size", patched(describedCentral + 20, 150), describedName,
                "дескриптором данных"},
           Case{"descriptor's CRC differs", patched(descriptor + 4, crc32Of("another")), describedName,
                "дескриптором данных"},
           Case{"local header of a described entry states another size", patched(describedLocal + 18, 199),
                describedName, "сжатый размер"},
       }) {
    SCOPED_TRACE(c.what);
    tmp.write("c/ARCHIVE/200403RES.ZIP", c.bytes);
    put("RESULT/0403/0403NEW.RE1", "new");
    EngineRun engine = runFor({"..\\RESULT\\0403\\0403NEW.RE1"});
    engine.update = true;
    EXPECT_EQ(engine.run(), -1);
    ASSERT_EQ(engine.messages().size(), 1u);
    const std::string message = engine.messages()[0];
    // The message has to name the entry that disagrees, not the sound one before it.
    EXPECT_NE(message.find("Архив \"C:\\ARCHIVE\\200403RES.ZIP\" повреждён: запись \"" + c.name + "\""),
              std::string::npos)
        << message;
    EXPECT_NE(message.find(c.inMessage), std::string::npos) << message;
    EXPECT_EQ(testing_support::readHostFile(archiveHost()), c.bytes) << "the archive is left as it was";
    EXPECT_TRUE(tempFolderEmpty());
  }

  // The sound archive, a descriptor's entry included, is carried over whole.
  tmp.write("c/ARCHIVE/200403RES.ZIP", good);
  // This counterpart shows that the refusals above come from the patched bytes and not from
  // something unusual in the hand-built archive.
  EngineRun engine = runFor({"..\\RESULT\\0403\\0403NEW.RE1"});
  engine.update = true;
  EXPECT_EQ(engine.run(), 1) << (engine.messages().empty() ? "" : engine.messages()[0]);
  expectSound(archiveHost());
  EXPECT_EQ(names(archiveHost()), (std::vector<std::string>{"RESULT/0403/0403010A.RE1", plainName, describedName,
                                                            "RESULT/0403/0403NEW.RE1"}));
}

// Entries whose local records share bytes make every reader inflate the
// same data once per entry (64 entries at one record of zeros took minutes):
// the update refuses them before writing, whichever headers agree.
TEST_F(Engine, RefusesEntriesWhoseRecordsOverlap) {
  const std::string inner = buildArchive({{"RESULT/0403/0403011B.RE1", "inner data"}});
  // The record is cut out without its directory: 30 header bytes, 24 of name and 10 of data, 64 in
  // all.
  const std::string innerRecord = inner.substr(0, 30 + 24 + 10);
  // The first entry's data is a complete record of the second, wrapped in "xx" and "yy". The real
  // second record follows it as usual.
  const std::string holding = buildArchive({{"RESULT/0403/0403011A.RE1", "xx" + innerRecord + "yy"},
                                            {"RESULT/0403/0403011B.RE1", "inner data"}});
  struct Case {
    const char* what;
    std::string bytes;
    std::string named;
  };
  // In the second case entry 1 is pointed at 30 + 24 + 2 = 56, past the first header, its name and
  // "xx", where the embedded record begins. Name, sizes and CRC agree there, so comparing headers
  // finds nothing and only the overlap gives it away.
  for (const Case& c : {Case{"64 entries at one record", entriesAtOneRecord(64, std::string(4000, '\0')),
                             "данные записи \"BOMB/01.BIN\" перекрываются с данными записи \"BOMB/00.BIN\""},
                        Case{"a record inside another's data", repointEntry(holding, 1, 30 + 24 + 2),
                             "данные записи \"RESULT/0403/0403011B.RE1\" перекрываются с данными записи "
                             "\"RESULT/0403/0403011A.RE1\""}}) {
    SCOPED_TRACE(c.what);
    tmp.write("c/ARCHIVE/200403RES.ZIP", c.bytes);
    put("RESULT/0403/0403NEW.RE1", "new");
    EngineRun engine = runFor({"..\\RESULT\\0403\\0403NEW.RE1"});
    engine.update = true;
    EXPECT_EQ(engine.run(), -1);
    ASSERT_EQ(engine.messages().size(), 1u);
    EXPECT_NE(engine.messages()[0].find(c.named), std::string::npos) << engine.messages()[0];
    EXPECT_EQ(testing_support::readHostFile(archiveHost()), c.bytes) << "the archive is left as it was";
    EXPECT_TRUE(tempFolderEmpty());
  }
}

// Archives Info-ZIP packs from standard input: into a file it adds Zip64 end
// records that every value fits without; into a pipe it writes data
// descriptors with 8-byte sizes. An update carries their entries over intact.
TEST_F(Engine, UpdatesArchivesInfoZipPackedFromStandardInput) {
  // The test needs an outside program to make its input, so it is skipped where that isn't
  // installed.
  if (!haveTool("zip")) GTEST_SKIP() << "Info-ZIP zip is not installed";
  put("RESULT/0403/0403011A.RE1", "added");
  struct Case {
    const char* what;
    std::string command;
    std::string front;
  };
  const std::string target = quote(archiveHost().string());
  // Piping through cat keeps zip from seeking in its output: it can't go back to fill in sizes and
  // has to write them after the data.
  for (const Case& c : {Case{"into a file", "seq 1 2000 | zip -q " + target + " -", ""},
                        Case{"into a pipe", "seq 1 2000 | zip -q - - | cat > " + target, ""},
                        Case{"into a file, bytes in front", "seq 1 2000 | zip -q " + target + " -",
                             "SFX stub in front"}}) {
    SCOPED_TRACE(c.what);
    // zip adds to an archive that already exists, so the previous case's file has to go first.
    fs::remove(archiveHost());
    ASSERT_EQ(run(c.command), 0);
    // The bytes are put in front after zip has finished, so the offsets stored in the archive are
    // 17 too small, the length of the stub. The engine has to allow for that shift.
    if (!c.front.empty()) tmp.write("c/ARCHIVE/200403RES.ZIP", c.front + testing_support::readHostFile(archiveHost()));
    EngineRun engine = runFor({"..\\RESULT\\0403\\0403011A.RE1"});
    EXPECT_EQ(engine.run(), 1) << (engine.messages().empty() ? "" : engine.messages()[0]);
    // "-" is the name zip gives to data from standard input.
    EXPECT_EQ(names(archiveHost()), (std::vector<std::string>{"-", "RESULT/0403/0403011A.RE1"}));
    expectSound(archiveHost());
    std::string output;
    // The last of the 2000 lines comes out only if the entry was carried over to its end.
    ASSERT_EQ(run("unzip -p " + target + " - | tail -n 1", &output), 0);
    EXPECT_EQ(output, "2000\n");
  }
}
