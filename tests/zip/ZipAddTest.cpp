// Adding files through the engine: TZip::Add end to end with the real
// engine module, its backup and restore, preconditions, and the tool.
#include <fstream>


#include "AddFixture.h"
#include "platform/posix/PosixPlatform.h"
#include "platform/CodePage.h"
#include "support/DriveTable.h"
#include "support/Succeeded.h"
#include "zip/ProgressForm.h"
#include "zip/Zip.h"
#include "zip/ZipDlls.h"

using namespace addtest;
using namespace ziptest;
using testing_support::readHostFile;
namespace fs = std::filesystem;

class Add : public AddFixture {};

TEST_F(Add, PacksTheMonthRereadsTheCatalogueAndExtractsToTheTree) {
  writeMonth();
  TZip zip;
  int changed = 0;
  zip.OnContentsChanged = [&](TZip&) { ++changed; };
  zip.AddOptions = 0x26;
  zip.SetZipFileName(kArchive);
  zip.SetZipComment("Станция 12345: Март-2004");
  zip.FileSpecs = {"..\\RESULT\\0403\\0403????.RE?", "..\\RESULT\\0403\\0403????.ED?", "..\\DATA\\0403\\0403????.*"};
  // Naming the archive and setting its comment may already have raised the event, so the counter
  // starts again here and the later check for 1 covers Add alone.
  changed = 0;
  const TProgressForm* during = nullptr;
  // The pointer is kept only to be compared with null. The form is gone once Add returns, so it
  // must not be dereferenced afterwards.
  zip.OnZEDBeginFileEvent = [&](TZip& z, const std::string&, int32_t, int32_t, int32_t) { during = z.ProgressForm.get(); };

  // Two .RE? files, one .ED? file and two files from the DATA folder make 5.
  EXPECT_EQ(zip.Add(), 5);
  EXPECT_FALSE(zip.AddFailed);
  EXPECT_EQ(zip.Count(), 5);
  EXPECT_TRUE(zip.FileSpecs.empty());
  EXPECT_EQ(changed, 1);
  EXPECT_NE(during, nullptr) << "the dialog exists while the engine runs";
  EXPECT_EQ(zip.ProgressForm, nullptr);
  EXPECT_EQ(ui.shown, 1);
  EXPECT_EQ(zip.Entries[0].FileName, "RESULT\\0403\\0403011A.RE1");
  EXPECT_TRUE(tempFiles().empty());

  std::string output;
  EXPECT_EQ(run("unzip -tq " + quote(archiveHost().string()), &output), 0) << output;
  fs::path root = tmp.make("restore");
  ASSERT_EQ(run("unzip -q " + quote(archiveHost().string()) + " -d " + quote(root.string())), 0);
  for (const char* name : {"RESULT/0403/0403011A.RE1", "RESULT/0403/0403011B.RE2", "RESULT/0403/0403011A.ED1",
                           "DATA/0403/0403011A.TL1", "DATA/0403/0403011A.ST1"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(readHostFile(root / name), readHostFile(cHost / name));
  }
  // Neither RESULT mask matches .CMT and the third mask looks only under DATA, so no such file may
  // come out of the archive.
  EXPECT_FALSE(fs::exists(root / "RESULT/0403/0403011A.CMT"));
}

// The comment an Add gives the archive goes in with the entries: a new
// archive appears only when the engine has something to write, an update
// with nothing new rewrites the comment once the run succeeded, and a run
// the engine refuses leaves the archive (its comment too) byte for byte.
TEST_F(Add, TheCommentOfAnAddGoesInWithTheEntries) {
  writeMonth();
  TZip zip;
  zip.AddOptions = 0x26;
  zip.SetZipFileName(kArchive);
  zip.AddComment = "Станция\t12345";
  // Nothing matches this mask. The run counts as successful with 0 files, yet it uses up
  // AddComment, which is why the comment is assigned again before each later run.
  zip.FileSpecs = {"..\\RESULT\\0403\\*.XYZ"};
  EXPECT_EQ(zip.Add(), 0);
  EXPECT_FALSE(fs::exists(archiveHost())) << "an archive of nothing";
  EXPECT_FALSE(zip.AddComment) << "one-shot";

  zip.AddComment = "Станция\t12345";
  zip.FileSpecs = {"..\\RESULT\\0403\\0403????.RE?"};
  EXPECT_EQ(zip.Add(), 2);
  EXPECT_EQ(zip.ZipComment(), "Станция\t12345");
  ASSERT_TRUE(zip.LastReadBack);
  EXPECT_EQ(zip.LastReadBack->Entries.size(), 2u);

  zip.AddComment = "Станция\t27612";
  zip.FileSpecs = {"..\\RESULT\\0403\\0403????.RE?"};
  EXPECT_EQ(zip.Add(), 0) << "nothing newer";
  // A second object reads the comment from the file itself, so a value merely remembered by the
  // first one cannot satisfy the check.
  TZip reread;
  reread.SetZipFileName(kArchive);
  EXPECT_EQ(reread.ZipComment(), "Станция\t27612");

  // One flipped bit of the central directory: the first entry's compressed
  // size one byte short. The engine refuses the archive.
  std::string damaged = readHostFile(archiveHost());
  // The end record holds the directory's offset in four little-endian bytes at 16. Only the lower
  // two are read here, which is enough while the directory starts below 65536. In a central header
  // the compressed size begins at byte 20.
  const size_t end = damaged.rfind(std::string("PK\x05\x06", 4));
  const size_t central = uint8_t(damaged[end + 16]) | uint8_t(damaged[end + 17]) << 8;
  damaged[central + 20] = char(damaged[central + 20] ^ 1);
  tmp.write("c/ARCHIVE/2004/200403RES.ZIP", damaged);
  // The file was replaced behind the object's back, so it is opened again. Opening has to succeed
  // despite the damage: an exception here would end the test before Add is reached.
  zip.SetZipFileName(kArchive);
  zip.AddComment = "another comment";
  zip.FileSpecs = {"..\\DATA\\0403\\*.*"};
  EXPECT_THROW((void)zip.Add(), ZipException);
  EXPECT_EQ(readHostFile(archiveHost()), damaged);
  EXPECT_TRUE(tempFiles().empty());
}

TEST_F(Add, CyrillicCommentReadsBackAfterCreateCatalogueAndUpdate) {
  writeMonth();
  const std::string comment = "Архив результатов: станция 12345, Март-2004 (ВЕРГА)";
  {
    TZip create;
    create.AddOptions = 0x26;
    create.SetZipFileName(kArchive);
    create.SetZipComment(comment);
    create.FileSpecs = {"..\\RESULT\\0403\\0403????.RE?"};
    ASSERT_EQ(create.Add(), 2);
    EXPECT_EQ(create.ZipComment(), comment);
  }
  // The archive stores the comment in Windows-1251, one byte per character, while the source text
  // is UTF-8. The comment is the last thing in a Zip file, so the tail of that length must equal
  // it.
  const std::string stored = *plat::utf8ToCp1251(comment);
  EXPECT_EQ(readHostFile(archiveHost()).substr(readHostFile(archiveHost()).size() - stored.size()), stored);
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    // The rounds write 04030110.TL2 and then 04030111.TL2. In the second round the mask matches
    // both, but the first is already in the archive and no newer, so the count is again 1.
    put("DATA/0403/0403011" + std::to_string(round) + ".TL2", "new raw " + std::to_string(round));
    TZip update;
    update.AddOptions = 0x26;
    update.SetZipFileName(kArchive);
    EXPECT_EQ(update.ZipComment(), comment) << "as catalogued again";
    update.SetZipComment(comment);
    update.FileSpecs = {"..\\DATA\\0403\\0403????.TL2"};
    EXPECT_EQ(update.Add(), 1);
    EXPECT_EQ(update.ZipComment(), comment);
    TZip reread;
    reread.SetZipFileName(kArchive);
    EXPECT_EQ(reread.ZipComment(), comment) << "as updated again";
  }
}

namespace {
// A stand-in engine that damages the archive before the operator cancels,
// so that only the backup can bring it back.
int32_t ZIPDLL_CALL damagingEngine(ZipExecBlock* block) {
  std::string host = plat::fs().hostPath(block->zipFileName);
  // The stream is a temporary that closes at the end of this statement, so the truncated archive
  // is on disk before the first callback is made.
  std::ofstream(host, std::ios::binary | std::ios::trunc) << "half written";
  ZipCallbackRecord record{};
  record.callerToken = block->callerToken;
  record.action = ZCB_BATCH_COUNT;
  record.number = 1;
  block->callback(&record);
  // The same record is sent again with only the action changed. The callback answers -1 once the
  // operator has cancelled, and the function then reports 0 files instead of 1.
  record.action = ZCB_PROGRESS;
  return block->callback(&record) == -1 ? 0 : 1;
}
}  // namespace

TEST_F(Add, CancelLeavesTheArchiveByteForByteAndTheNextRunClearsIt) {
  writeMonth();
  {
    TZip first;
    first.SetZipFileName(kArchive);
    first.FileSpecs = {"..\\RESULT\\0403\\0403011A.RE1"};
    ASSERT_EQ(first.Add(), 1);
  }
  const std::string before = readHostFile(archiveHost());
  struct Case {
    const char* engine;
    bool damaging;
  };
  for (const Case& c : {Case{"real engine", false}, Case{"engine that damages the archive", true}}) {
    SCOPED_TRACE(c.engine);
    // The library is unloaded before the override changes, here and again below, so that the next
    // Add has to load it anew and picks up the engine meant for it.
    UnloadZipDll();
    libraries->execOverride = c.damaging ? &damagingEngine : nullptr;
    TZip zip;
    zip.AddOptions = 0x26;
    zip.SetZipFileName(kArchive);
    // The cancel goes through the form's own button handler. That works only inside a progress
    // event, while ProgressForm exists.
    zip.FileSpecs = {"..\\RESULT\\0403\\*.*", "..\\DATA\\0403\\*.*"};
    // The operator clicks the dialog's cancel button during the first progress.
    zip.OnZEDProgressEvent = [](TZip& z, const std::string&, int32_t, int32_t) { z.ProgressForm->bnCancelClick(); };
    (void)zip.Add();
    EXPECT_TRUE(zip.AddFailed);
    EXPECT_EQ(readHostFile(archiveHost()), before);
    EXPECT_TRUE(tempFiles().empty());

    libraries->execOverride = nullptr;
    UnloadZipDll();
    zip.OnZEDProgressEvent = nullptr;
    // The same object is used again after the cancel: the flag must be cleared by the new run, and
    // nothing left from the cancelled one may block it.
    zip.FileSpecs = {"..\\DATA\\0403\\0403011A.TL1"};
    EXPECT_EQ(zip.Add(), 1);
    EXPECT_FALSE(zip.AddFailed);
    // Puts back the one-entry archive so that the second case starts from the same bytes as the
    // first.
    tmp.write("c/ARCHIVE/2004/200403RES.ZIP", before);
  }
}

// The read-back after a run inflates every entry: of much data it shows the
// run's progress dialog again up to its end, and its cancel puts the old
// archive back as a cancel during the packing does. A small archive is
// checked without a dialog of its own.
TEST_F(Add, ALongReadBackShowsProgressAndItsCancelPutsTheOldArchiveBack) {
  writeMonth();
  // One repeated letter deflates to very little, so the archive stays small while the data to
  // inflate exceeds the constant by 100000 bytes.
  put("DATA/0403/0403BIG.TL1", std::string(size_t(TZip::kReadBackProgressBytes) + 100000, 'z'));
  {
    TZip first;
    first.SetZipFileName(kArchive);
    first.FileSpecs = {"..\\RESULT\\0403\\0403011A.RE1"};
    ASSERT_EQ(first.Add(), 1);
    EXPECT_EQ(ui.shown, 1) << "a small read-back shows no dialog";
  }
  const std::string before = readHostFile(archiveHost());

  // The first Add has already shown a dialog, so both counters restart before the run that is
  // measured.
  ui.shown = ui.hidden = 0;
  bool cancelled = false;
  ui.onProgressUpdate = [&](plat::ProgressDialogLogic& form) {
    // The caption test lets the packing dialog pass and waits for the read-back's. A position over
    // 30000 of 65535 puts the cancel a little under halfway through it, and the flag keeps the
    // button from being clicked twice.
    if (!cancelled && form.label.Caption.rfind("Проверка ", 0) == 0 && form.bar.Position > 30000) {
      cancelled = true;
      form.bnCancelClick();
    }
  };
  TZip zip;
  zip.SetZipFileName(kArchive);
  zip.FileSpecs = {"..\\DATA\\0403\\0403BIG.TL1"};
  (void)zip.Add();
  EXPECT_TRUE(cancelled) << "the read-back showed no progress";
  EXPECT_TRUE(zip.AddFailed);
  EXPECT_EQ(ui.shown, 2) << "the engine's dialog, then the read-back's";
  EXPECT_EQ(ui.hidden, 2);
  EXPECT_EQ(zip.ProgressForm, nullptr);
  EXPECT_EQ(readHostFile(archiveHost()), before);
  // The catalogue describes the restored archive with its single entry, not the one that was
  // packed and then given up.
  EXPECT_EQ(zip.Count(), 1);
  EXPECT_TRUE(tempFiles().empty());

  ui.onProgressUpdate = nullptr;
  ui.shown = ui.hidden = 0;
  zip.FileSpecs = {"..\\DATA\\0403\\0403BIG.TL1"};
  EXPECT_EQ(zip.Add(), 1);
  EXPECT_FALSE(zip.AddFailed);
  EXPECT_EQ(ui.shown, 2);
  EXPECT_EQ(ui.lastPosition, 65535) << "the bar reaches its end";
  EXPECT_EQ(ui.lastProgressText, "Проверка DATA\\0403\\0403BIG.TL1");
  ASSERT_TRUE(zip.LastReadBack);
  // The read-back is asked with forward slashes, as names are stored in the Zip file, while the
  // catalogue and the dialog show backslashes.
  EXPECT_NE(zip.LastReadBack->intactEntry("DATA/0403/0403BIG.TL1"), nullptr);
}

// An archive whose entries share a record is refused when it is opened,
// before the engine runs or anything is inflated.
TEST_F(Add, AnArchiveWhoseEntriesOverlapIsRefusedBeforeTheEngineRuns) {
  writeMonth();
  // All 64 directory entries refer to one local record, so the second entry already collides with
  // the first; the message names that pair.
  const std::string bomb = entriesAtOneRecord(64, std::string(4000, '\0'));
  tmp.write("c/ARCHIVE/2004/200403RES.ZIP", bomb);
  TZip zip;
  try {
    zip.SetZipFileName(kArchive);
    ADD_FAILURE() << "opened";
  } catch (const ZipException& error) {
    EXPECT_EQ(std::string(error.what()),
              "\"C:\\ARCHIVE\\2004\\200403RES.ZIP\"\nповреждён: данные записи \"BOMB\\01.BIN\" перекрываются с "
              "данными записи \"BOMB\\00.BIN\".\nАрхив не может быть прочитан и изменён.");
  }
  EXPECT_EQ(zip.Count(), 0);
  // The read-back comes to the same verdict by its own route, but reports it in a flag instead of
  // throwing.
  EXPECT_FALSE(ReadBackArchive(kArchive).Readable);
  EXPECT_EQ(readHostFile(archiveHost()), bomb);
}

TEST_F(Add, AFailedRunIsRaisedWithTheEnginesReasonAndNothingIsFound) {
  // A: holds 300000 bytes: the month's results do not fit beside the old
  // archive. A failed run must not pass for one that found nothing to add.
  put("RESULT/0403/0403011A.RE1", "first");
  // Random bytes do not compress, so the two files need about 400000 bytes on a 300000-byte disk
  // whatever the engine does.
  put("RESULT/0403/0403011B.RE1", randomBytes(200000, 5));
  put("RESULT/0403/0403011C.RE1", randomBytes(200000, 6));
  insert(1);
  {
    TZip first;
    first.SetZipFileName("A:\\200403RES.ZIP");
    first.FileSpecs = {"..\\RESULT\\0403\\0403011A.RE1"};
    ASSERT_EQ(first.Add(), 1);
  }
  const std::string before = readHostFile(disk(1) / "200403RES.ZIP");
  TZip zip;
  zip.AddOptions = 0x26;
  zip.SetZipFileName("A:\\200403RES.ZIP");
  zip.FileSpecs = {"..\\RESULT\\0403\\*.XYZ"};
  EXPECT_EQ(zip.Add(), 0) << "nothing to add is no failure";
  zip.FileSpecs = {"..\\RESULT\\0403\\*.RE1"};
  try {
    (void)zip.Add();
    ADD_FAILURE() << "the full diskette was not reported";
  } catch (const ZipException& error) {
    EXPECT_NE(std::string(error.what()).find("Недостаточно места на диске."), std::string::npos) << error.what();
  }
  EXPECT_FALSE(zip.AddFailed) << "not a cancel";
  EXPECT_EQ(readHostFile(disk(1) / "200403RES.ZIP"), before);
  EXPECT_TRUE(tempFiles().empty()) << "backup and work files removed";
  // The catalogue still lists the one entry of the old archive after the exception, so the object
  // agrees with the file.
  EXPECT_EQ(zip.Count(), 1);
}

TEST_F(Add, NoBackupNoRun) {
  writeMonth();
  tmp.write("c/ARCHIVE/2004/200403RES.ZIP", ziptest::buildArchive({{"RESULT/0403/0403010A.RE1", "old"}}));
  TZip zip;
  zip.SetZipFileName(kArchive);
  const std::string before = readHostFile(archiveHost());
  // The temporary folder on no drive, and the program's folder (the one
  // started in, which stands in for it) gone meanwhile: no temporary file
  // can be made.
  ::setenv("TMPDIR", "/proc/no-such-folder", 1);
  setDisketteCapacity(capacity);  // the drive table without E:
  // A folder must exist to be entered, and Linux lets a process's current folder be removed, so
  // the order is make, enter, remove.
  ASSERT_TRUE(testing_support::succeeded(plat::posix::setCurrentHostDir(tmp.make("c/GONE").string())));
  std::filesystem::remove(cHost / "GONE");
  zip.FileSpecs = {"..\\RESULT\\0403\\*.*"};
  EXPECT_EQ(zip.Add(), 0);
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_NE(ui.boxes[0].text.find("резервную копию"), std::string::npos) << ui.boxes[0].text;
  EXPECT_NE(ui.boxes[0].text.find(": в ней невозможно создать файл."), std::string::npos) << ui.boxes[0].text;
  EXPECT_EQ(ui.boxes[0].flags, plat::MB_ICONERROR);
  EXPECT_TRUE(libraries->loads.empty()) << "the engine did not run";
  EXPECT_EQ(readHostFile(archiveHost()), before);
}

// A temporary folder with no room for the backup copy: the box says where
// and why, and the engine does not run.
TEST_F(Add, ABackupThatDoesNotFitTheTemporaryFolderIsNamedWithItsReason) {
  writeMonth();
  const std::string old = ziptest::buildArchive({{"RESULT/0403/0403010A.RE1", randomBytes(100000, 9)}});
  tmp.write("c/ARCHIVE/2004/200403RES.ZIP", old);
  // The filler leaves at most 50000 of the disk's 300000 bytes. A file can still be created in the
  // folder, but a copy of over 100000 bytes cannot be finished, which gives a different reason
  // from the test above.
  tmp.write("disk1/FILLER.BIN", randomBytes(250000, 4));
  ::setenv("TMPDIR", tmp.make("disk1/TEMP").c_str(), 1);
  TZip zip;
  zip.SetZipFileName(kArchive);
  zip.FileSpecs = {"..\\RESULT\\0403\\*.*"};
  EXPECT_EQ(zip.Add(), 0);
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text,
            "Невозможно создать резервную копию архива\n\"C:\\ARCHIVE\\2004\\200403RES.ZIP\"\n"
            "во временной папке \"A:\\TEMP\\\": недостаточно места на диске.\nФайлы не добавлены.");
  EXPECT_EQ(readHostFile(archiveHost()), old);
  // The part of the copy that was written before the disk filled up has to be removed as well.
  EXPECT_TRUE(fs::is_empty(disk(1) / "TEMP"));
}

TEST_F(Add, PreconditionsShowTheirBoxAndTouchNothing) {
  writeMonth();
  struct Case {
    const char* name;
    std::function<void(TZip&)> prepare;
    std::string text;
  };
  const std::vector<Case> cases = {
      {"no archive", [](TZip& z) { z.FileSpecs = {"X"}; },
       "Архив Zip должен быть открыт или создан перед\nдобавлением, удалением или извлечением файлов."},
      {"no masks", [](TZip& z) { z.SetZipFileName(kArchive); }, "Не выбран ни один файл."},
      {"disk of a set",
       [](TZip& z) {
         z.SetZipFileName(kArchive);
         // The end record is altered in memory only; the file on disk, if there is one, has
         // nothing to do with this refusal.
         z.EndRecord.ThisDisk = 1;
         z.FileSpecs = {"X"};
       },
       "Нельзя Добавить, Удалить или Извлечь из многотомного архива Zip...\nСлейте предварительно этот архив Zip на жестком диске."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ui.boxes.clear();
    TZip zip;
    c.prepare(zip);
    // Set in each case to show the difference: a refused run clears the base folder but keeps the
    // masks.
    zip.BaseDirectory = "C:\\RESULT";
    const auto specs = zip.FileSpecs;
    EXPECT_EQ(zip.Add(), 0);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, c.text);
    EXPECT_EQ(ui.boxes[0].flags, plat::MB_ICONINFORMATION);
    EXPECT_EQ(zip.FileSpecs, specs) << "kept for a later run";
    EXPECT_EQ(zip.BaseDirectory, "");
    // The checks come before the library is loaded, so a refused run leaves no load behind.
    EXPECT_TRUE(libraries->loads.empty());
    EXPECT_TRUE(tempFiles().empty());
  }
}

TEST_F(Add, ExpandSpecsTakesMasksFromTheBaseFolder) {
  writeMonth();
  TZip zip;
  zip.SetZipFileName(kArchive);
  zip.AddOptions = 0x26 | kAddExpandSpecs;
  zip.BaseDirectory = "C:\\RESULT\\0403";
  // The relative mask is looked up in the base folder and gives two files; the full path is taken
  // as it is and gives the third.
  zip.FileSpecs = {"0403????.RE?", "C:\\DATA\\0403\\0403011A.TL1"};
  EXPECT_EQ(zip.Add(), 3);
  EXPECT_EQ(zip.BaseDirectory, "");
  std::vector<std::string> names;
  for (const auto& e : zip.Entries) names.push_back(e.FileName);
  // The base folder only serves to find the files. The stored names still start at the drive's
  // root, with RESULT\0403 in them.
  EXPECT_EQ(names, (std::vector<std::string>{"RESULT\\0403\\0403011A.RE1", "RESULT\\0403\\0403011B.RE2",
                                              "DATA\\0403\\0403011A.TL1"}));
}

TEST_F(Add, SecondRunIsRefusedWhileOneRuns) {
  writeMonth();
  TZip zip;
  zip.SetZipFileName(kArchive);
  zip.FileSpecs = {"..\\RESULT\\0403\\0403????.RE?"};
  // The value -1 means that the nested run has not happened yet, since its expected result is 0.
  // The event comes for each file, and the check inside lets only the first one start a second
  // Add.
  int32_t nested = -1;
  zip.OnZEDBeginFileEvent = [&](TZip&, const std::string&, int32_t, int32_t, int32_t) {
    if (nested != -1) return;
    // A command started from the dialog's message processing; it is freed
    // at once, which must not pull the library from under the run.
    TZip other;
    other.SetZipFileName("C:\\ARCHIVE\\2004\\200403RAW.ZIP");
    other.FileSpecs = {"..\\DATA\\0403\\*.*"};
    nested = other.Add();
  };
  EXPECT_EQ(zip.Add(), 2);
  EXPECT_EQ(nested, 0);
  ASSERT_FALSE(ui.boxes.empty());
  EXPECT_EQ(ui.boxes.back().text, "Архивация уже выполняется.\nДождитесь её окончания.");
  EXPECT_FALSE(ZipDllLoaded()) << "the deferred unload happened after the run";
}

TEST_F(Add, CommandLineToolAddsAndReports) {
  writeMonth();
  // The tool is a separate process and does not see the drive table set up in this one, so drive
  // C: is handed over in a configuration folder.
  testing_support::DriveTable().fixed('C', cHost).writeInto(tmp.path() / "config");
  std::string output;
  std::string tool = std::string(TALVERO_BIN_DIR) + "/talvero-zip";
  // The tool starts in the program's folder because the first mask begins with ..\. The single
  // quotes around the arguments keep the shell from expanding the wildcards or eating the
  // backslashes.
  std::string command = "cd " + quote((cHost / "TALVERO").string()) + " && TMPDIR=" + quote((cHost / "TEMP").string()) +
                        " " + quote(tool) + " --config-dir " + quote((tmp.path() / "config").string()) +
                        " add 'C:\\ARCHIVE\\2004\\200403RES.ZIP' '..\\RESULT\\0403\\0403????.RE?' "
                        "'C:\\DATA\\0403\\*.TL1'";
  ASSERT_EQ(run(command, &output), 0) << output;
  EXPECT_EQ(output, "ADDED\t3\nFAILED\tfalse\nENTRIES\t3\n");
  ASSERT_EQ(run(command + " --options 0x26", &output), 0) << output;
  EXPECT_EQ(output, "ADDED\t0\nFAILED\tfalse\nENTRIES\t3\n") << "update: nothing newer";
}

// An archive whose end record counts 5 of its 183 entries: adding to it
// would keep only the 5. The tool refuses and leaves the file as it was.
TEST_F(Add, CommandLineToolRefusesAnArchiveWhoseCountHidesEntries) {
  writeMonth();
  std::vector<HandEntry> entries;
  // The numbers run from 100 to 282, always three digits, so each name has the eight characters of
  // a station file, from 04030100 to 04030282.
  for (int i = 0; i < 183; ++i)
    entries.push_back(HandEntry{"DATA/0403/04030" + std::to_string(100 + i) + ".TL1", "raw " + std::to_string(i)});
  std::string archive = buildArchive(entries);
  // Without a comment the end record is the last 22 bytes. At 8 it holds two 16-bit counts,
  // entries on this disk and in total, and both become 5. The explicit length 4 is needed because
  // the literal contains zero bytes.
  archive.replace(archive.size() - 22 + 8, 4, std::string("\x05\x00\x05\x00", 4));
  tmp.write("c/ARCHIVE/2004/200403RES.ZIP", archive);
  testing_support::DriveTable().fixed('C', cHost).writeInto(tmp.path() / "config");
  std::string output;
  std::string command = "cd " + quote((cHost / "TALVERO").string()) + " && TMPDIR=" + quote((cHost / "TEMP").string()) +
                        " " + quote(std::string(TALVERO_BIN_DIR) + "/talvero-zip") + " --config-dir " +
                        quote((tmp.path() / "config").string()) +
                        " add 'C:\\ARCHIVE\\2004\\200403RES.ZIP' 'C:\\DATA\\0403\\*.TL1'";
  // The refusal shows in the exit status as well as in the text. The message keeps to one output
  // line: its line breaks are printed as \n and its backslashes doubled.
  EXPECT_EQ(run(command, &output), 1) << output;
  EXPECT_EQ(output,
            "ERROR\t\"C:\\\\ARCHIVE\\\\2004\\\\200403RES.ZIP\"\\nповреждён: центральный каталог не согласуется с "
            "конечной записью архива.\\nАрхив не может быть прочитан и изменён.\n");
  EXPECT_EQ(readHostFile(archiveHost()), archive);
  EXPECT_TRUE(tempFiles().empty());
}
