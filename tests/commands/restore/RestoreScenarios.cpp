// "Восстановить…" end to end: copies made by the commands themselves (a
// saved folder, a month archive and its copy, a set over four diskettes),
// the station's files taken away or changed, then brought back: what comes
// back byte for byte with its time, what is asked, what is refused, the
// marks, the register and the next deletion.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>

#include "ScenarioRunner.h"
#include "archive/ArchiveRows.h"
#include "platform/Ports.h"
#include "platform/WinTypes.h"
#include "register/Register.h"
#include "support/TempDir.h"
#ifndef _WIN32
#include <optional>

#include "support/TmpfsMount.h"
#endif

namespace scenarios {
namespace {

namespace fsys = std::filesystem;
using V = std::vector<std::string>;
constexpr const char* kRestore = "Восстановление";
constexpr const char* kDisk = "Копирование на съемный диск";
constexpr const char* kInsert = "Вставьте дискету в дисковод A";
// Used twice in a save's expected run: as the title in the shell's copy line and, with ":OK"
// added, as the text of the result box. The raw title below works the same way, so a change to
// either string moves both expectations.
constexpr const char* kResults = "Сохранение результатов зондирования";
constexpr const char* kRaw = "Сохранение \"сырых\" данных зондирования";
// The attribute a station file carries once it counts as saved. The checks after a restore compare
// with it to prove the file was marked, while a file restored into another folder must still carry
// the archive attribute below.
constexpr uint32_t kSaved = plat::FILE_ATTRIBUTE_NORMAL;
constexpr uint32_t kNew = plat::FILE_ATTRIBUTE_ARCHIVE;
// A name no Windows-1251 letter spells (stored in UTF-8, flag bit 11) and a
// time before 1980 (1975-06-01 00:00 UTC), which the MS-DOS time cannot hold.
constexpr const char* kForeignName = "RESULT\\0403\\0403日本1A.RE1";
// 1977 days after 1970-01-01 (five years with one leap day make 1826, January to May of 1975 add
// 151), times 86400 seconds, gives 170812800.
constexpr int64_t k1975 = 170812800;

// Puts three results files and three raw files in place, each holding its own relative path as its
// bytes. The contents therefore differ from file to file, and the sizes follow from the names:
// "RESULT\0403\0403011A.RE1" is 24 bytes, which is the size the questions about a differing file
// quote.
void month(Station& s) {
  for (const char* name : {"RESULT\\0403\\0403011A.RE1", "RESULT\\0403\\0403011A.ED1", "RESULT\\0403\\0403011A.CMT",
                           "DATA\\0403\\0403011A.ST1", "DATA\\0403\\0403011A.TL1", "DATA\\0403\\0403011A.CR1"})
    s.put(name, name);
}

// The journal line expected when the shell copies one group: a tab-separated record ending in the
// group's title and the month.
std::string shellCopy(const std::string& title) { return "SHELL\tcopy\t0x300\t" + title + ":Март-2004"; }

// Builds the "idBackUp" step that gives a restore its copy on the diskette. The argument must
// agree with the scenario's saveRaw: with raw data switched off the program copies one group, and
// save(false) leaves out the raw lines. The script answers the month and the request for a
// diskette; the closing boxes, which offer no choice, take no line of it.
Step save(bool raw = true) {
  ExpectedRun run = seq(monthChosen(), journaledBox(kDisk, kInsert, 0x31, "ok"), line(shellCopy(kResults)),
                        journaledBox(kCaption, std::string(kResults) + ":OK", 0, "ok"));
  // Raw data comes after the results and before the summary box; the expected run is compared as a
  // sequence, so the order of these appends matters.
  if (raw) append(run, seq(line(shellCopy(kRaw)), journaledBox(kCaption, std::string(kRaw) + ":OK", 0, "ok")));
  append(run, journaledBox(kCaption, "Сохранение файлов ПО ВЕРГА:OK", 0, "ok"));
  return {"idBackUp", "month 2004-03\nok\n", run};
}

// What a month folder holds, byte for byte with each file's time.
struct Kept {
  std::string bytes;
  // Compared exactly, so a restore that brings the bytes back but leaves the time of writing them
  // fails the check.
  fsys::file_time_type time;
};
using Snapshot = std::map<std::string, Kept>;

// Reads the folder through the host's file system, not through the station's own file layer, so
// the check does not rest on the code under test. It covers one folder level, and a folder that
// does not exist throws. The map is ordered by UTF-8 name, which lets two snapshots be compared
// name by name.
Snapshot snapshot(Station& s, const std::string& relativeHost) {
  Snapshot kept;
  for (const auto& entry : fsys::directory_iterator(testing_support::pathOfUtf8(s.host(relativeHost))))
    kept[testing_support::utf8Of(entry.path().filename())] = {testing_support::readHostFile(entry.path().string()),
                                                              fsys::last_write_time(entry.path())};
  return kept;
}

// Compares a folder with an earlier snapshot in two passes: first the lists of names, which
// catches both missing and extra files, then the bytes and time of each file that was kept.
void expectAsKept(Station& s, const std::string& relativeHost, const Snapshot& kept) {
  SCOPED_TRACE(relativeHost);
  const Snapshot now = snapshot(s, relativeHost);
  V names, keptNames;
  for (const auto& [name, file] : now) names.push_back(name);
  for (const auto& [name, file] : kept) keptNames.push_back(name);
  EXPECT_EQ(names, keptNames);  // nothing more: no file aside left behind
  for (const auto& [name, file] : kept) {
    const auto found = now.find(name);
    // A missing file has already failed the comparison of names, so it is passed over here;
    // reading through the end iterator would be undefined.
    if (found == now.end()) continue;
    // Compared with == inside EXPECT_TRUE so that a failure prints the file's name and not the
    // whole contents of both files.
    EXPECT_TRUE(found->second.bytes == file.bytes) << name;
    EXPECT_EQ(found->second.time, file.time) << name;
  }
}

// Takes away the files but leaves the folder itself, so a restore finds the month's folder present
// and empty. fsys::remove throws on a subfolder that is not empty, so this suits flat month
// folders.
void emptied(Station& s, const std::string& relativeHost) {
  for (const auto& entry : fsys::directory_iterator(testing_support::pathOfUtf8(s.host(relativeHost))))
    fsys::remove(entry.path());
}

// fsys::remove reports a path that names nothing by its return value, which is dropped here. A
// misspelt path would therefore show up only later, as a file counted among those already in
// place.
void gone(Station& s, const std::string& relativeHost) { fsys::remove(testing_support::pathOfUtf8(s.host(relativeHost))); }

// The register's restores of the month, newest first: group, kind, whether
// the register knew the copy, and each file's outcome.
V restores(Station&) {
  // Opens the register's database by its path, apart from the commands, so what is read is what
  // the restore wrote to disk.
  auto opened = reg::Register::open("C:\\STATION\\ARCHIVE\\TALVERO.DB");
  EXPECT_TRUE(opened.ok());
  // EXPECT_TRUE lets the function go on after a failure, so the early return is what keeps a
  // failed result from being dereferenced. The empty list then fails the caller's comparison as
  // well.
  if (!opened.ok()) return {};
  auto listed = (*opened)->restoresOf(200403);
  EXPECT_TRUE(listed.ok());
  V said;
  for (const reg::RestoreFacts& r : listed.ok() ? *listed : std::vector<reg::RestoreFacts>{}) {
    // Builds one line per restore, such as "results folder cancelled: 0403011A.CMT=restored
    // 0403011A.ED1=restored". " unknown" stands where the restore has no copy id, and " cancelled"
    // follows it, so the order of these parts is part of what the checks compare.
    std::string line = std::string(reg::groupName(r.group)) + " " + reg::kindName(r.kind) + (r.copyId ? "" : " unknown") +
                       (r.cancelled ? " cancelled" : "") + ":";
    for (const reg::RestoredFile& f : r.files) line += " " + f.file.name + "=" + reg::restoreOutcomeName(f.outcome);
    said.push_back(line);
  }
  return said;
}

// The month's copies recorded damaged by a check, as "Проверить…" leaves them.
void foundDamaged(Station&) {
  // ASSERT macros return from the function on failure, which is allowed because it returns void;
  // that also gives it the shape of a step's hook, where it runs between the save and the restore.
  auto opened = reg::Register::open("C:\\STATION\\ARCHIVE\\TALVERO.DB");
  ASSERT_TRUE(opened.ok());
  auto copies = (*opened)->copiesOf(200403);
  ASSERT_TRUE(copies.ok());
  // Each copy gets a check dated 60 past its own verification, so the damaged verdict is the later
  // of the two. One damaged file is enough to spoil the copy, hence the first one is named.
  // front() needs at least one volume and one file, which a copy made by a save has.
  for (const reg::CopyRecord& c : *copies)
    ASSERT_TRUE((*opened)->addCheck({c.id, c.facts.volumes.front().medium, c.facts.verifiedAt + 60, reg::Outcome::Damaged,
                                     {{c.facts.files.front().name, reg::Outcome::Damaged, "CRC"}}})
                    .ok());
}

// The register's copies of the month: kind, group and files, newest first.
V registeredCopies(Station&) {
  // Gives one line per copy, for example "folder results 2" for a folder copy of the results with
  // two files. Used to show that a restore can itself add a copy to the register.
  auto opened = reg::Register::open("C:\\STATION\\ARCHIVE\\TALVERO.DB");
  EXPECT_TRUE(opened.ok());
  if (!opened.ok()) return {};
  auto copies = (*opened)->copiesOf(200403);
  EXPECT_TRUE(copies.ok());
  V said;
  for (const reg::CopyRecord& c : copies.ok() ? *copies : std::vector<reg::CopyRecord>{})
    said.push_back(std::string(reg::kindName(c.facts.kind)) + " " + reg::groupName(c.facts.group) + " " +
                   std::to_string(c.facts.files.size()));
  return said;
}

// Each file of the month's newest copy: name, size and CRC-32 as the register holds them.
V registeredSums(Station&) {
  auto opened = reg::Register::open("C:\\STATION\\ARCHIVE\\TALVERO.DB");
  EXPECT_TRUE(opened.ok());
  if (!opened.ok()) return {};
  auto copies = (*opened)->copiesOf(200403);
  // No failure is raised here when the register has no copy of the month; the empty list is left
  // to fail the caller's comparison with the expected sums.
  if (!copies.ok() || copies->empty()) return {};
  V said;
  // Written as name, size and decimal CRC-32, for example "0403011A.ED1 12 " followed by the sum.
  // crcOf gives the same decimal form, so the two can be joined and compared as text.
  for (const reg::FileFact& f : copies->front().facts.files)
    said.push_back(f.name + " " + std::to_string(f.size) + " " + std::to_string(f.crc32));
  return said;
}

// A file's CRC-32 as read back from its disk now.
std::string crcOf(Station&, const std::string& windowsPath) {
  // The sum comes from reading the restored file, not from the register, so comparing it with
  // registeredSums tests one source against another. A file that cannot be read fails the
  // expectation and yields an empty string.
  const auto back = plat::fs().readBack(windowsPath);
  EXPECT_TRUE(back.has_value()) << windowsPath;
  return back ? std::to_string(back->crc32) : std::string();
}

// The common form of a restore's questions: the restore title, a journaled box and, unless told
// otherwise, the answer "yes". Disk requests pass 0x31 and the question about replacing a
// differing file passes 0x123, so a change of buttons or icon shows up as a mismatch.
Expected asked(const std::string& text, ButtonAnswer answer = "yes", unsigned flags = 0x23) {
  return journaledBox(kRestore, text, flags, answer);
}
// Expected once per group, results first and raw data second, whatever the first answer is. The
// answers decide which folders the next question lists.
Expected which(const char* group, ButtonAnswer answer) {
  return asked(std::string("Восстановить ") + group + " зондирования за Март-2004?", answer);
}
// The folders arrive as text whose parts each begin with "\r", so the results' and the raw data's
// constants can be joined when both groups are chosen. An answer of "no" is followed by an input
// line asking for another folder.
Expected intoMonthFolders(const std::string& folders, ButtonAnswer answer = "yes") {
  return asked("Восстановить файлы в папки месяца?" + folders + "\r\rНет: в другую папку.", answer);
}
// The closing box of a restore. A restore that refused a file is shown with 0x30 and not 0x40; a
// cancelled one keeps 0x40. The restore steps here that pass wrong as true also set the step's
// last flag to true.
Expected done(const std::string& text, bool wrong = false) {
  return journaledBox(kRestore, text, wrong ? 0x30 : 0x40);
}

// A guarded deletion of one half with every file saved: its last question and the shell's.
ExpectedRun deletedWhole(const std::string& what, int files) {
  // Four events in order: the program's last question, the shell's delete line, the shell's own
  // confirmation, which is not journaled, and the journaled result. The number of files appears in
  // the shell's text, so a file left unrestored or unsaved by an earlier step would change it.
  return seq(journaledBox("Удаление " + what + ": все готово!", kLastChance, 0x124, "yes"),
             line("SHELL\tdelete\t0x100\tУдаление " + what + ":Март-2004"),
             plainBox("Подтверждение удаления группы файлов",
                      "Вы действительно хотите удалить эти объекты (" + std::to_string(files) + " шт.)?", 0x34, "yes"),
             journalLine("Удаление " + what + ":OK"));
}

constexpr const char* kResultsOnly = "\rC:\\STATION\\RESULT\\0403\\";
constexpr const char* kRawOnly = "\rC:\\STATION\\DATA\\0403\\";

// Expects "копия 1 из 1", so it fits a month whose group was saved exactly once to an unlabelled
// diskette and never checked. The group is passed in lower case for the copy's description and the
// title in upper case for the start of the text.
std::string offerFolder(const char* group, const char* title, const char* folder, int files) {
  return std::string(title) + " за Март-2004: копия 1 из 1 в реестре\r" + group + ": папка " + folder +
         " на диске без метки, файлов: " + std::to_string(files) +
         "; не проверялась\r\rВосстановить из этой копии?\rНет: другая копия, архив или папка.";
}

// One byte of an archive entry's data turned: its CRC-32 no longer holds.
void spoilEntry(Station& s, const std::string& archive, const std::string& entry) {
  // Works on the bytes of the ZIP file itself. The first occurrence of the name is taken, because
  // an entry's local header comes before the central directory that repeats the name.
  std::string bytes = testing_support::readHostFile(s.host(archive));
  const size_t name = bytes.find(entry);
  ASSERT_NE(name, std::string::npos);
  // A local file header has 30 fixed bytes and the name follows them directly, so the header
  // starts 30 bytes before the name. The signature check below confirms that the match really lies
  // in such a header.
  const size_t header = name - 30;
  ASSERT_EQ(bytes.compare(header, 4, "PK\x03\x04"), 0);
  // The length of the extra field is a little-endian 16-bit number at offset 28. The casts to
  // unsigned char keep a byte above 0x7F from being sign-extended and spoiling the sum.
  const size_t extra = static_cast<unsigned char>(bytes[header + 28]) | static_cast<unsigned char>(bytes[header + 29]) << 8;
  // The data begins after the name and the extra field: with a 24-byte name and no extra field, 54
  // bytes after the start of the header. XOR with a value other than zero is certain to change the
  // byte, while the archive's length and its other entries stay as they were.
  bytes[name + entry.size() + extra] ^= 0x5A;
  s.write(archive, bytes);
}

// "Копия 1 из 2": the archiving step also copies the archive to the diskette, so the register
// holds two copies of the results and the one on the station is offered first.
std::string offerArchive(int files) {
  return "Результаты за Март-2004: копия 1 из 2 в реестре\rрезультаты: архив C:\\STATION\\ARCHIVE\\2004\\200403RES.ZIP, "
         "файлов: " + std::to_string(files) +
         "; не проверялась\r\rВосстановить из этой копии?\rНет: другая копия, архив или папка.";
}

std::string restoredWithForeignName(const std::string& name) {
  return "Результаты за Март-2004 из: результаты: архив C:\\STATION\\ARCHIVE\\2004\\200403RES.ZIP\rв папку "
         "C:\\STATION\\RESULT\\0403\\\rвосстановлены: 4 (0403011A.CMT, 0403011A.ED1, 0403011A.RE1, " + name +
         ")\rОтмечены как сохранённые: 4";
}


// The sample month's archives spanned: the results onto the first
// diskette, the raw data over four more of 500000 bytes.
void fourDiskettes(Station& s) {
  s.sampleMonth();
  // The limit is what forces the raw archive to be split; it has to be set before the archiving
  // step runs.
  s.limitDiskette(500000);
  s.spareDiskettes(5);
  // A diskette of another set that bears the label of this set's second.
  s.write("disk6/.windows-label", "PKBACK# 002");
  // This diskette matches the set's second in label and in file name, so neither gives it away.
  // What does is the content: past the first four bytes it is all "w", and no local header lies
  // where the archive's directory says an entry begins.
  s.write("disk6/200403RAW.ZIP", "PK\x07\x08" + std::string(300000, 'w'));
}

// The results set uses the diskette already in the drive; the raw set then starts its own
// numbering from 1 on disk2. Raw volume n therefore lies on disk n+1, volume 4 on disk5, and the
// restore scripts below depend on this mapping.
Step spanOverFour(int r, int w) {
  return {"idBackupZip",
          "month 2004-03\nok\nok\nmedium A: disk2\nok\nmedium A: disk3\nok\nmedium A: disk4\nok\nmedium A: disk5\nok\n",
          seq(monthChosen(), r6(r, r), w6(w, w), p2(), spanDisk(1),
              journalLine("Создание многотомного архива с результатами обработки:OK"), spanDisk(1), spanDisk(2),
              spanDisk(3), spanDisk(4), journalLine("Создание многотомного архива с \"сырыми\" данными:OK"), c1())};
}

// Disk 1 asked for, disk 2 given first; disk 2 asked for, the other set's
// "PKBACK# 002" given first.
constexpr const char* kSetAnswers =
    "month 2004-03\nno\nyes\nyes\nno\nyes\nmedium A: disk5\nok\nmedium A: disk3\nok\nmedium A: disk2\nok\n"
    "medium A: disk6\nok\nmedium A: disk3\nok\nmedium A: disk4\nok\nmedium A: disk5\nok\n";
// After the two group questions and the folder question, "no" turns down the archive on the
// station and "yes" takes the diskette set. Then come disk5 (volume 4, which holds the directory),
// disk2 and disk3 (volumes 1 and 2), and "cancel" when volume 3 is asked for.
constexpr const char* kCancelAnswers =
    "month 2004-03\nno\nyes\nyes\nno\nyes\nmedium A: disk5\nok\nmedium A: disk2\nok\nmedium A: disk3\nok\ncancel\n";

constexpr const char* kSetCopy =
    "\"сырые\" данные: многотомный архив A:\\200403RAW.ZIP на дисках «PKBACK# 001», «PKBACK# 002», «PKBACK# 003», "
    "«PKBACK# 004»";
// The start of the closing box's text, shared by the complete and the cancelled restore from the
// set; each adds its own count of files and its own ending.
const std::string kFromSet =
    std::string("\"Сырые\" данные за Март-2004 из: ") + kSetCopy + "\rв папку C:\\STATION\\DATA\\0403\\";

// Builds the restore step common to both scenarios with the set, up to the request for its last
// volume; the disk requests after that and the closing box come from the caller in expect. The
// last volume is wanted first because a ZIP archive keeps its central directory at the end. The
// count 183 is written out here, so it must follow the sample month if that changes.
Step restoreFromSet(const char* answers, ExpectedRun expect, const std::shared_ptr<Snapshot>& kept) {
  const std::string offered = "\r\rВосстановить из этой копии?\rНет: другая копия, архив или папка.";
  return {"idRestore", answers,
          seq(monthChosen(), which("результаты", "no"), which("\"сырые\" данные", "yes"), intoMonthFolders(kRawOnly),
              asked("\"Сырые\" данные за Март-2004: копия 1 из 2 в реестре\r\"сырые\" данные: архив "
                    "C:\\STATION\\ARCHIVE\\2004\\200403RAW.ZIP, файлов: 183; не проверялась" + offered, "no"),
              asked("\"Сырые\" данные за Март-2004: копия 2 из 2 в реестре\r" + std::string(kSetCopy) +
                    ", файлов: 183; не проверялась" + offered),
              asked("Вставьте диск «PKBACK# 004» в дисковод A: архив 200403RAW.ZIP, том 4 из 4 (оглавление архива; "
                    "остальные тома будут запрошены по номерам)",
                    "ok", 0x31),
              expect),
          0,
          [kept](Station& s) {
            *kept = snapshot(s, "c/STATION/DATA/0403");
            // Must come after the snapshot above; in the other order there would be nothing to
            // compare the restored files with. The hook runs after the archiving step, so the
            // snapshot shows the files as they were just before they were taken away.
            emptied(s, "c/STATION/DATA/0403");
          }};
}

// What the operator's program writes while a restore's question is open.
constexpr const char* kNewerData = "newer data written while asked";

// The programs (this test's, and talvero-batch beside it) and the settings
// lie on no drive of the station: its program folder is the one the
// program runs in.
void programsOutsideEveryDrive(Station&) {
  // Checks a precondition of the scenario, not the behaviour under test: if the programs lie
  // elsewhere on the station's drives, the setup stops with NotHere and no restore is tried.
  if (plat::volumes().programFolder() != "C:\\STATION\\BACKUP\\")
    throw NotHere("the programs lie on a drive of this station: " + plat::volumes().programFolder());
}

// Gives the parameterised tests below their fixture; the parameter each passes on with GetParam()
// is the way in which the scenarios are run.
class RestoreMonth : public ScenarioTable {};

// Each row gives a name, the settings, the preparation, the steps and a final check. A step holds
// the command, the scripted answers, the expected run, the number of the progress report at which
// to cancel (0 for none), a hook run before the command, and two flags. The hooks are where files
// are taken away or spoiled between a save and its restore.
TEST_P(RestoreMonth, Scenarios) {
  const auto [r, w] = sampleMonthCounts();
  Settings both;
  Settings resultsOnly;
  // Has to go with save(false) in the rows that save; otherwise the run would contain a raw copy
  // the row does not expect.
  resultsOnly.saveRaw = false;

  ZipSettings copyOn;
  copyOn.raw = false;
  copyOn.recycle = false;
  Settings archived = copyOn.settings();
  // Turned off in the finished settings as well as in the archive options above, so that this
  // variant deals with the results alone.
  archived.saveRaw = false;

  // Options for the set over several diskettes: spanning is on, and the raw data is neither
  // archived separately nor asked about, which gives the single run of boxes that spanOverFour
  // expects.
  ZipSettings spanned;
  spanned.span = true;
  spanned.rawSeparately = false;
  spanned.askRaw = false;

  // The table is built in full before a scenario runs, while the snapshot is taken by a hook
  // during the run. The lambdas therefore share a pointer; a captured copy of the map would stay
  // empty. Several rows reuse it, so each must fill it before comparing.
  auto kept = std::make_shared<Snapshot>();
  auto keptBoth = std::make_shared<std::pair<Snapshot, Snapshot>>();
  runScenarios({
      {"a saved folder: what is missing comes back, the rest is left, all marked; the deletion asks only its last "
       "question",
       both, month,
       {save(),
        {"idRestore", "month 2004-03\nno\nyes\nyes\nyes\nok\n",
         seq(monthChosen(), which("результаты", "no"), which("\"сырые\" данные", "yes"), intoMonthFolders(kRawOnly),
             asked(offerFolder("\"сырые\" данные", "\"Сырые\" данные", "A:\\DATA\\0403\\", 3)),
             asked("Вставьте диск без метки в дисковод A: папка A:\\DATA\\0403\\", "ok", 0x31),
             done("\"Сырые\" данные за Март-2004 из: \"сырые\" данные: папка A:\\DATA\\0403\\ на диске без метки\r"
                  "в папку C:\\STATION\\DATA\\0403\\\rвосстановлены: 1 (0403011A.TL1)\rуже были на месте (такие же): 2 "
                  "(0403011A.CR1, 0403011A.ST1)\rОтмечены как сохранённые: 3")),
         0,
         [kept](Station& s) {
           *kept = snapshot(s, "c/STATION/DATA/0403");
           // One of three raw files is taken away. The expected text follows from that: 1
           // restored, 2 already in place and the same, 3 marked as saved.
           gone(s, "c/STATION/DATA/0403/0403011A.TL1");
         },
         false, false},
        {"idRemoveRaw", "ok\ntext 27612\nmonth 2004-03\nyes\nyes\n",
         seq(operatorCheck(), monthChosen(),
             journaledBox("Удаление \"сырых\" данных: все готово!", kLastChance, 0x124, "yes"),
             line("SHELL\tdelete\t0x100\tУдаление \"сырых\" данных:Март-2004"),
             plainBox("Подтверждение удаления группы файлов", "Вы действительно хотите удалить эти объекты (3 шт.)?",
                      0x34, "yes"),
             journalLine("Удаление \"сырых\" данных:OK"), journaledBox(kCaption, "Удаление \"сырых\" данных:OK", 0, "ok")),
         0,
         [kept](Station& s) {
           // This hook belongs to the deletion step, so it runs after the restore and before the
           // files go. It is the last moment at which the restored folder can be compared with the
           // snapshot.
           expectAsKept(s, "c/STATION/DATA/0403", *kept);
           EXPECT_EQ(s.attributesOf("C:\\STATION\\DATA\\0403\\0403011A.TL1"), kSaved);
         }}},
       [](Station& s) {
         // The files already in place are recorded as well, as "identical", so the restore's
         // record covers the whole group and not just the file that was written.
         EXPECT_EQ(restores(s), V{"raw folder: 0403011A.CR1=identical 0403011A.ST1=identical 0403011A.TL1=restored"});
       }},

      {"a month archive: names outside Windows-1251 and a time before 1980 come back as they were", archived,
       [](Station& s) {
         // The usual three results files plus the one with the foreign name make the 4 that the
         // archiving step, the offer and the closing box all count.
         month(s);
         s.put(kForeignName, "日本");
         // Set before the archive is made, so that the archive has to carry this time. The
         // snapshot taken just before the files are removed holds it too, and the final comparison
         // is exact.
         ASSERT_TRUE(plat::fs().setLastWriteTime("C:\\STATION\\RESULT\\0403\\0403011A.ED1", k1975));
       },
       {{"idBackupZip", "month 2004-03\nok\n", seq(monthChosen(), r6(4, 4), p2(), copied(true, "A:\\"), c1())},
        {"idRestore", "month 2004-03\nyes\nno\nyes\nyes\n",
         seq(monthChosen(), which("результаты", "yes"), which("\"сырые\" данные", "no"), intoMonthFolders(kResultsOnly),
             asked(offerArchive(4)),
             // The journal, in Windows-1251, cannot hold the name: the box's line there has "?" and a beep says so.
             plainBox(kRestore, restoredWithForeignName("0403日本1A.RE1"), 0x40),
             journalLine(std::string(kRestore) + "\t" + restoredWithForeignName("0403??1A.RE1") + "\t1"), line("BEEP")),
         0,
         [kept](Station& s) {
           *kept = snapshot(s, "c/STATION/RESULT/0403");
           emptied(s, "c/STATION/RESULT/0403");
         },
         false, false}},
       [kept](Station& s) {
         expectAsKept(s, "c/STATION/RESULT/0403", *kept);
         EXPECT_EQ(s.attributesOf(std::string("C:\\STATION\\") + kForeignName), kSaved);
       }},

      {"a damaged entry: refused and named, never put in place; the others come back", archived, month,
       {{"idBackupZip", "month 2004-03\nok\n", seq(monthChosen(), r6(3, 3), p2(), copied(true, "A:\\"), c1())},
        {"idRestore", "month 2004-03\nyes\nno\nyes\nyes\n",
         seq(monthChosen(), which("результаты", "yes"), which("\"сырые\" данные", "no"), intoMonthFolders(kResultsOnly),
             asked(offerArchive(3)),
             done("Результаты за Март-2004 из: результаты: архив C:\\STATION\\ARCHIVE\\2004\\200403RES.ZIP\r"
                  "в папку C:\\STATION\\RESULT\\0403\\\rвосстановлены: 2 (0403011A.CMT, 0403011A.RE1)\r"
                  "НЕ восстановлены: 1 (0403011A.ED1 (CRC-32 распакованных данных не совпадает с указанной в архиве))\r"
                  "Отмечены как сохранённые: 2",
                  true)),
         0,
         [](Station& s) {
           emptied(s, "c/STATION/RESULT/0403");
           // Entry names in the archive use forward slashes, unlike the station's paths. Only the
           // archive on the station is changed, the one offered as copy 1; the copy on the
           // diskette stays whole.
           spoilEntry(s, "c/STATION/ARCHIVE/2004/200403RES.ZIP", "RESULT/0403/0403011A.ED1");
         },
         false, true}},
       [](Station& s) {
         EXPECT_EQ(s.tree("c/STATION/RESULT/0403"), (V{"0403011A.CMT", "0403011A.RE1"}));
         // The refused file stays in the register's record as "failed" beside the two restored
         // ones. The order here is RE1, ED1, CMT, not the alphabetical order of the names in the
         // closing box.
         EXPECT_EQ(restores(s), V{"results archive: 0403011A.RE1=restored 0403011A.ED1=failed 0403011A.CMT=restored"});
       }},

      {"a folder the register does not know, into another folder: restored there, not marked", resultsOnly,
       [](Station& s) {
         month(s);
         // Written straight to the diskette without a save, so the register has no copy to offer
         // and the run goes from the folder question to the two input lines, first for the target
         // and then for the source.
         s.write("a/RESULT/0403/0403011A.RE1", "RESULT\\0403\\0403011A.RE1");
         s.write("a/RESULT/0403/0403011A.ED1", "an older ED1");
       },
       {{"idRestore", "month 2004-03\nyes\nno\nno\ntext C:\\STATION\\OTHER\ntext A:\\RESULT\\0403\n",
         seq(monthChosen(), which("результаты", "yes"), which("\"сырые\" данные", "no"),
             intoMonthFolders(kResultsOnly, "no"),
             line("INPUT\tВосстановление\tПапка, в которую восстановить файлы (в ней будут папки месяца):\t"
                  "C:\\\\STATION\\\\RESTORE\\\\\tC:\\\\STATION\\\\OTHER"),
             line("INPUT\tВосстановление\tРезультаты за Март-2004: путь к архиву, к последнему тому многотомного архива "
                  "или к папке с сохранёнными файлами:\tA:\\\\RESULT\\\\0403\\\\\tA:\\\\RESULT\\\\0403"),
             done("Результаты за Март-2004 из: папка A:\\RESULT\\0403\\ на диске без метки (нет в реестре)\r"
                  "в папку C:\\STATION\\OTHER\\RESULT\\0403\\\rвосстановлены: 2 (0403011A.ED1, 0403011A.RE1)")),
         0, {}, false, false}},
       [](Station& s) {
         // The month's subfolders are created under the chosen folder, so the restored files keep
         // the layout of the station and do not land directly in OTHER.
         EXPECT_EQ(s.tree("c/STATION/OTHER"), (V{"RESULT", "RESULT/0403", "RESULT/0403/0403011A.ED1",
                                                 "RESULT/0403/0403011A.RE1"}));
         // Restoring elsewhere says nothing about the station's own file, so no mark is given and
         // the archive attribute stays.
         EXPECT_EQ(s.attributesOf("C:\\STATION\\OTHER\\RESULT\\0403\\0403011A.RE1"), kNew);
         EXPECT_EQ(restores(s), V{"results folder unknown: 0403011A.ED1=restored 0403011A.RE1=restored"});
         // Read and verified now, the folder is a copy the register knows from now on, each file
         // with the sum taken as it was copied.
         EXPECT_EQ(registeredCopies(s), V{"folder results 2"});
         const std::string other = "C:\\STATION\\OTHER\\RESULT\\0403\\";
         // The sizes come from the contents written in the preparation: "an older ED1" is 12 bytes
         // and the path stored in RE1 is 24. The sums are those of the files as restored, which
         // ties the register's entry to what was really copied.
         EXPECT_EQ(registeredSums(s), (V{"0403011A.ED1 12 " + crcOf(s, other + "0403011A.ED1"),
                                         "0403011A.RE1 24 " + crcOf(s, other + "0403011A.RE1")}));
       }},

      {"a set over four diskettes: disks out of order and a wrong disk asked for again", spanned.settings(),
       fourDiskettes,
       {spanOverFour(r, w),
        restoreFromSet(kSetAnswers,
                       seq(spanDisk(1), spanDisk(1), spanDisk(2),
                           plainBox(kAppTitle,
                                    "Диск в дисководе не является [ Диском 2 ] многотомного архива Zip\n"
                                    "\"A:\\200403RAW.ZIP\"\n(нет локального заголовка записи \"DATA\\0403\\0403020A.TL1\" по "
                                    "её смещению):\nэто диск другого архива, или он повреждён.\nВставьте [ Диск 2 ] этого "
                                    "архива прежде чем нажать [ OK ] для продолжения ...",
                                    0x31),
                           spanDisk(3), spanDisk(4),
                           done(std::string(kFromSet) + "\rвосстановлены: 183 (0403010A.CR1, 0403010A.ST1, "
                                "0403010A.TL1, 0403011A.CR1, 0403011A.ST1, …)\rОтмечены как сохранённые: 183")),
                       kept)},
       [kept](Station& s) {
         // Covers all 183 files with their bytes and times. A mix-up of volumes after the wrong
         // diskettes would show here even if the boxes came in the expected order.
         expectAsKept(s, "c/STATION/DATA/0403", *kept);
         EXPECT_EQ(s.attributesOf("C:\\STATION\\DATA\\0403\\0403011A.ST1"), kSaved);
       }},

      {"a set over four diskettes, cancelled at the third: what came back is whole and verified, nothing half-written",
       spanned.settings(), fourDiskettes,
       {spanOverFour(r, w),
        restoreFromSet(kCancelAnswers,
                       seq(spanDisk(1), spanDisk(2), spanDisk(3, "cancel"),
                           done(std::string(kFromSet) + "\rвосстановлены: 85 (0403010A.CR1, 0403010A.TL1, "
                                "0403011A.CR1, 0403011A.TL1, 0403020A.CR1, …)\rВосстановление прервано: остальные файлы "
                                "не восстанавливались.\rОтмечены как сохранённые: 85")),
                       kept)},
       [kept](Station& s) {
         const Snapshot back = snapshot(s, "c/STATION/DATA/0403");
         // The two bounds show that the cancel fell midway: something came back from volumes 1 and
         // 2, and something that needed volume 3 did not.
         EXPECT_GT(back.size(), 0u);
         EXPECT_LT(back.size(), kept->size());
         // The part of the original snapshot whose names came back. A name in the folder that the
         // original did not have is left out here, so the comparison of names below fails on it.
         Snapshot partial;
         for (const auto& [name, file] : back)
           if (kept->count(name)) partial[name] = kept->at(name);
         expectAsKept(s, "c/STATION/DATA/0403", partial);  // each file whole, with its time; no temporary file
       }},

      {"the programs and the settings outside every drive: restored, journaled, registered and marked", resultsOnly,
       [](Station& s) {
         // Called before anything is put in place, since the rest of the scenario means nothing if
         // the programs lie on a drive of the station.
         programsOutsideEveryDrive(s);
         month(s);
       },
       {save(false),
        {"idRestore", "month 2004-03\nyes\nno\nyes\nyes\nok\n",
         seq(monthChosen(), which("результаты", "yes"), which("\"сырые\" данные", "no"), intoMonthFolders(kResultsOnly),
             asked(offerFolder("результаты", "Результаты", "A:\\RESULT\\0403\\", 3)),
             asked("Вставьте диск без метки в дисковод A: папка A:\\RESULT\\0403\\", "ok", 0x31),
             done("Результаты за Март-2004 из: результаты: папка A:\\RESULT\\0403\\ на диске без метки\rв папку "
                  "C:\\STATION\\RESULT\\0403\\\rвосстановлены: 1 (0403011A.ED1)\rуже были на месте (такие же): 2 "
                  "(0403011A.CMT, 0403011A.RE1)\rОтмечены как сохранённые: 3")),
         0, [](Station& s) { gone(s, "c/STATION/RESULT/0403/0403011A.ED1"); }, false, false}},
       [](Station& s) {
         EXPECT_EQ(s.attributesOf("C:\\STATION\\RESULT\\0403\\0403011A.ED1"), kSaved);
         EXPECT_EQ(restores(s),
                   V{"results folder: 0403011A.CMT=identical 0403011A.ED1=restored 0403011A.RE1=identical"});
       }},

      {"cancelled in its progress window: the files before restored, verified and marked, the rest not reached",
       resultsOnly, month,
       {save(false),
        {"idRestore", "month 2004-03\nyes\nno\nyes\nyes\nok\n",
         seq(monthChosen(), which("результаты", "yes"), which("\"сырые\" данные", "no"), intoMonthFolders(kResultsOnly),
             asked(offerFolder("результаты", "Результаты", "A:\\RESULT\\0403\\", 3)),
             asked("Вставьте диск без метки в дисковод A: папка A:\\RESULT\\0403\\", "ok", 0x31),
             done("Результаты за Март-2004 из: результаты: папка A:\\RESULT\\0403\\ на диске без метки\rв папку "
                  "C:\\STATION\\RESULT\\0403\\\rвосстановлены: 2 (0403011A.CMT, 0403011A.ED1)\rВосстановление "
                  "прервано: остальные файлы не восстанавливались.\rОтмечены как сохранённые: 2")),
         3,  // «Отмена» at the third file's report
         [](Station& s) { emptied(s, "c/STATION/RESULT/0403"); }, false, false}},
       [](Station& s) {
         // The cancel falls at the report of the third file, RE1. The two before it stay, and
         // neither RE1 nor a partly written file may be found in the folder.
         EXPECT_EQ(s.tree("c/STATION/RESULT/0403"), (V{"0403011A.CMT", "0403011A.ED1"}));  // nothing aside
         EXPECT_EQ(s.attributesOf("C:\\STATION\\RESULT\\0403\\0403011A.ED1"), kSaved);
         // The file that was not reached has no entry at all; it is not listed as failed. The
         // restore as a whole carries the "cancelled" mark.
         EXPECT_EQ(restores(s), V{"results folder cancelled: 0403011A.CMT=restored 0403011A.ED1=restored"});
       }},

      {"round trip: the sample month saved, deleted by Файлы ПО ВЕРГА, restored from the diskette as it was", both,
       [keptBoth](Station& s) {
         s.sampleMonth();
         // Taken before the save and the deletion, so the final comparison spans the whole way
         // from the original files to the diskette and back.
         keptBoth->first = snapshot(s, "c/STATION/RESULT/0403");
         keptBoth->second = snapshot(s, "c/STATION/DATA/0403");
       },
       {save(),
        {"idRemoveFiles", "ok\ntext 27612\nmonth 2004-03\nyes\nyes\nyes\nyes\n",
         seq(operatorCheck(), monthChosen(), deletedWhole("результатов обработки", 81),
             deletedWhole("\"сырых\" данных", 183), journaledBox(kCaption, "Удаление файлов ПО ВЕРГА:OK", 0, "ok"))},
        {"idRestore", "month 2004-03\nyes\nyes\nyes\nyes\nok\nyes\nok\n",
         seq(monthChosen(), which("результаты", "yes"), which("\"сырые\" данные", "yes"),
             intoMonthFolders(std::string(kResultsOnly) + kRawOnly),
             asked(offerFolder("результаты", "Результаты", "A:\\RESULT\\0403\\", 81)),
             asked("Вставьте диск без метки в дисковод A: папка A:\\RESULT\\0403\\", "ok", 0x31),
             asked(offerFolder("\"сырые\" данные", "\"Сырые\" данные", "A:\\DATA\\0403\\", 183)),
             asked("Вставьте диск без метки в дисковод A: папка A:\\DATA\\0403\\", "ok", 0x31),
             done("Результаты за Март-2004 из: результаты: папка A:\\RESULT\\0403\\ на диске без метки\rв папку "
                  "C:\\STATION\\RESULT\\0403\\\rвосстановлены: 81 (0403010A.RE1, 0403011A.RE1, 0403020A.RE1, "
                  "0403030A.RE1, 0403031A.RE1, …)\rОтмечены как сохранённые: 81\r\r\"Сырые\" данные за Март-2004 из: "
                  "\"сырые\" данные: папка A:\\DATA\\0403\\ на диске без метки\rв папку C:\\STATION\\DATA\\0403\\\r"
                  "восстановлены: 183 (0403010A.CR1, 0403010A.ST1, 0403010A.TL1, 0403011A.CR1, 0403011A.ST1, …)\r"
                  "Отмечены как сохранённые: 183"))}},
       [keptBoth](Station& s) {
         expectAsKept(s, "c/STATION/RESULT/0403", keptBoth->first);
         expectAsKept(s, "c/STATION/DATA/0403", keptBoth->second);
       }},

      {"a copy spoiled on the diskette since it was saved: its file refused and named, nothing put in its place",
       resultsOnly, month,
       {save(false),
        {"idRestore", "month 2004-03\nyes\nno\nyes\nyes\nok\n",
         seq(monthChosen(), which("результаты", "yes"), which("\"сырые\" данные", "no"), intoMonthFolders(kResultsOnly),
             asked(offerFolder("результаты", "Результаты", "A:\\RESULT\\0403\\", 3)),
             asked("Вставьте диск без метки в дисковод A: папка A:\\RESULT\\0403\\", "ok", 0x31),
             done("Результаты за Март-2004 из: результаты: папка A:\\RESULT\\0403\\ на диске без метки\rв папку "
                  "C:\\STATION\\RESULT\\0403\\\rуже были на месте (такие же): 2 (0403011A.CMT, 0403011A.RE1)\r"
                  "НЕ восстановлены: 1 (0403011A.ED1 (файл копии не совпадает с записанным в реестр: копия повреждена "
                  "или файл записан с ошибкой))\rОтмечены как сохранённые: 2",
                  true)),
         0,
         [](Station& s) {
           gone(s, "c/STATION/RESULT/0403/0403011A.ED1");
           std::string bytes = testing_support::readHostFile(s.host("a/RESULT/0403/0403011A.ED1"));
           // One byte is changed and the length stays, so the size gives nothing away and only the
           // sum in the register can. The fourth byte of "RESULT\..." is "U", 0x55, which becomes
           // 0x0F.
           bytes[3] = static_cast<char>(bytes[3] ^ 0x5A);
           s.write("a/RESULT/0403/0403011A.ED1", bytes);
         },
         false, true}},
       [](Station& s) { EXPECT_EQ(s.tree("c/STATION/RESULT/0403"), (V{"0403011A.CMT", "0403011A.RE1"})); }},

      {"the only copy found damaged by its check: not offered, said, another path asked for", resultsOnly, month,
       {save(false),
        {"idRestore", "month 2004-03\nyes\nno\nyes\ncancel\n",
         seq(monthChosen(), which("результаты", "yes"), which("\"сырые\" данные", "no"), intoMonthFolders(kResultsOnly),
             journaledBox(kRestore,
                          "Результаты за Март-2004: все копии в реестре найдены повреждёнными при последней проверке и "
                          "не предлагаются: 1 (результаты: папка A:\\RESULT\\0403\\).\rУкажите другой архив или папку.",
                          0x30),
             line("INPUT\tВосстановление\tРезультаты за Март-2004: путь к архиву, к последнему тому многотомного архива "
                  "или к папке с сохранёнными файлами:\tA:\\\\RESULT\\\\0403\\\\\t<cancel>"),
             done("Результаты за Март-2004 не восстанавливались: копия не выбрана.")),
         0, foundDamaged, false, false}},
       {}},

      {"a file changed under its old size and time: the question says it may be damaged; replaced", resultsOnly, month,
       {save(false),
        {"idRestore", "month 2004-03\nyes\nno\nyes\nyes\nok\nyes\n",
         seq(monthChosen(), which("результаты", "yes"), which("\"сырые\" данные", "no"), intoMonthFolders(kResultsOnly),
             asked(offerFolder("результаты", "Результаты", "A:\\RESULT\\0403\\", 3)),
             asked("Вставьте диск без метки в дисковод A: папка A:\\RESULT\\0403\\", "ok", 0x31),
             asked("Файл C:\\STATION\\RESULT\\0403\\0403011A.RE1 уже есть и отличается от копии:\rна месте: 24 "
                   "байт, 10.03.2004 12:00:00\rв копии: 24 байт, 10.03.2004 12:00:00\rРазмер и время записи те же, а "
                   "содержимое другое: возможно, файл на месте повреждён.\r\rЗаменить файл копией?",
                   "yes", 0x123),
             done("Результаты за Март-2004 из: результаты: папка A:\\RESULT\\0403\\ на диске без метки\rв папку "
                  "C:\\STATION\\RESULT\\0403\\\rвосстановлены: 1 (0403011A.RE1)\rуже были на месте (такие же): 2 "
                  "(0403011A.CMT, 0403011A.ED1)\rОтмечены как сохранённые: 3")),
         0,
         [](Station& s) {
           // The same path in lower case: 24 bytes as before, but other content. With the time set
           // back on the next line, neither size nor time tells the file from its copy, which is
           // the case the extra sentence in the question is for.
           s.write("c/STATION/RESULT/0403/0403011A.RE1", "result\\0403\\0403011a.re1");
           // Must follow the write, which would otherwise leave a new time on the file; the
           // question expects 10.03.2004 12:00:00 on both sides.
           s.age("C:\\STATION\\RESULT\\0403\\0403011A.RE1", 2004, 3, 10);
         },
         false, false}},
       [](Station& s) {
         EXPECT_EQ(testing_support::readHostFile(s.host("c/STATION/RESULT/0403/0403011A.RE1")),
                   "RESULT\\0403\\0403011A.RE1");
         EXPECT_EQ(s.attributesOf("C:\\STATION\\RESULT\\0403\\0403011A.RE1"), kSaved);
       }},
  }, GetParam());

  // A file on the station that differs from its copy, answered each way.
  struct Answer {
    const char* name;
    const char* answers;
    ExpectedRun questions;
    const char* outcome;
    const char* left;     // what 0403011A.RE1 holds after
    bool beside;          // the copy restored beside it as 0403011A.RE1.~1
  };
  // 22 bytes is the length of "changed on the station", which the hook puts over the 24-byte
  // original. The times are equal but the sizes are not, so the sentence about possible damage is
  // not expected here.
  const std::string differs =
      "Файл C:\\STATION\\RESULT\\0403\\0403011A.RE1 уже есть и отличается от копии:\rна месте: 22 байт, "
      "10.03.2004 12:00:00\rв копии: 24 байт, 10.03.2004 12:00:00\r\rЗаменить файл копией?";
  const std::string besides =
      "Файл C:\\STATION\\RESULT\\0403\\0403011A.RE1 остаётся на месте.\rВосстановить копию рядом с ним под "
      "именем 0403011A.RE1.~1?";
  // The counts of marked files follow the answers. Replacing marks all 3. Keeping the station's
  // file marks the 2 identical ones, even when the copy is restored beside it under another name,
  // because the file in place is still not the one that was saved. Cancelling at RE1 also leaves
  // the 2 handled before it marked.
  const Answer answers[] = {
      {"a differing file replaced", "yes\n", seq(asked(differs, "yes", 0x123)),
       "восстановлены: 1 (0403011A.RE1)\rуже были на месте (такие же): 2 (0403011A.CMT, 0403011A.ED1)\r"
       "Отмечены как сохранённые: 3",
       "RESULT\\0403\\0403011A.RE1", false},
      {"a differing file kept, the copy beside it", "no\nyes\n", seq(asked(differs, "no", 0x123), asked(besides, "yes")),
       "восстановлены: 1 (0403011A.RE1 как 0403011A.RE1.~1)\rуже были на месте (такие же): 2 (0403011A.CMT, "
       "0403011A.ED1)\rОтмечены как сохранённые: 2",
       "changed on the station", true},
      {"a differing file kept", "no\nno\n", seq(asked(differs, "no", 0x123), asked(besides, "no")),
       "уже были на месте (такие же): 2 (0403011A.CMT, 0403011A.ED1)\rоставлены прежние файлы, копии не "
       "восстановлены: 1 (0403011A.RE1)\rОтмечены как сохранённые: 2",
       "changed on the station", false},
      {"a differing file: the restore cancelled", "cancel\n", seq(asked(differs, "cancel", 0x123)),
       "уже были на месте (такие же): 2 (0403011A.CMT, 0403011A.ED1)\rВосстановление прервано: остальные файлы не "
       "восстанавливались.\rОтмечены как сохранённые: 2",
       "changed on the station", false},
  };
  std::vector<Scenario> eachWay;
  for (const Answer& a : answers) {
    // Copied into values that the final check captures, so the check does not depend on the loop's
    // reference to the current answer.
    const std::string left = a.left;
    const bool beside = a.beside;
    eachWay.push_back(
        {a.name, resultsOnly, month,
         {save(false),
          {"idRestore", std::string("month 2004-03\nyes\nno\nyes\nyes\nok\n") + a.answers,
           seq(monthChosen(), which("результаты", "yes"), which("\"сырые\" данные", "no"),
               intoMonthFolders(kResultsOnly),
               asked(offerFolder("результаты", "Результаты", "A:\\RESULT\\0403\\", 3)),
               asked("Вставьте диск без метки в дисковод A: папка A:\\RESULT\\0403\\", "ok", 0x31), a.questions,
               done(std::string("Результаты за Март-2004 из: результаты: папка A:\\RESULT\\0403\\ на диске без "
                                "метки\rв папку C:\\STATION\\RESULT\\0403\\\r") +
                    a.outcome)),
           0,
           [](Station& s) { s.put("RESULT\\0403\\0403011A.RE1", "changed on the station"); }, false, false}},
         [left, beside](Station& s) {
           EXPECT_EQ(testing_support::readHostFile(s.host("c/STATION/RESULT/0403/0403011A.RE1")), left);
           // Checked both ways: the file beside must exist when the operator asked for it and must
           // be absent in the other three cases.
           EXPECT_EQ(s.exists("C:\\STATION\\RESULT\\0403\\0403011A.RE1.~1"), beside);
         }});
  }
  runScenarios(eachWay, GetParam());
}

// A file written while the question about it is open: "replace" was said
// of the file as the question showed it, so the newer file is not replaced
// on it; the question comes again with the file as it is now.
TEST_P(RestoreMonth, AFileWrittenWhileItsQuestionIsOpen) {
  Settings resultsOnly;
  resultsOnly.saveRaw = false;
  const std::string shown =
      "Файл C:\\STATION\\RESULT\\0403\\0403011A.RE1 уже есть и отличается от копии:\rна месте: 22 байт, "
      "10.03.2004 12:00:00\rв копии: 24 байт, 10.03.2004 12:00:00\r\rЗаменить файл копией?";
  // The sizes and times are those of the file as it now is: 30 bytes is the length of the newer
  // data, dated 20.03.2004, against 24 bytes in the copy. The text opens with a sentence of its
  // own, so it does not match the prefix that the callback below looks for.
  const std::string again =
      "Пока был открыт вопрос, файл на месте изменился.\rФайл C:\\STATION\\RESULT\\0403\\0403011A.RE1 уже есть и "
      "отличается от копии:\rна месте: 30 байт, 20.03.2004 12:00:00\rв копии: 24 байт, 10.03.2004 12:00:00\r\r"
      "Заменить файл копией?";
  const std::string besides =
      "Файл C:\\STATION\\RESULT\\0403\\0403011A.RE1 остаётся на месте.\rВосстановить копию рядом с ним под "
      "именем 0403011A.RE1.~1?";
  struct Answer {
    const char* name;
    const char* answers;  // to the question asked again
    ExpectedRun questions;
    const char* outcome;
    const char* left;  // what 0403011A.RE1 holds after
    // The word the register's line must end with for RE1: "kept" when the second question is
    // declined, "restored" when it is accepted. The first "yes" must leave no trace there.
    const char* outcomeInRegister;
  };
  const Answer answers[] = {
      {"kept when asked again", "no\nno\n", seq(asked(again, "no", 0x123), asked(besides, "no")),
       "уже были на месте (такие же): 2 (0403011A.CMT, 0403011A.ED1)\rоставлены прежние файлы, копии не "
       "восстановлены: 1 (0403011A.RE1)\rОтмечены как сохранённые: 2",
       kNewerData, "kept"},
      {"replaced when asked again", "yes\n", seq(asked(again, "yes", 0x123)),
       "восстановлены: 1 (0403011A.RE1)\rуже были на месте (такие же): 2 (0403011A.CMT, 0403011A.ED1)\r"
       "Отмечены как сохранённые: 3",
       "RESULT\\0403\\0403011A.RE1", "restored"},
  };
  std::vector<Scenario> table;
  for (const Answer& a : answers) {
    const std::string left = a.left, inRegister = a.outcomeInRegister;
    // The script's last fixed "yes" answers the first question about the file, and the answers of
    // the case begin at the question asked again. If the first "yes" were acted on, the second
    // question would be missing from the run.
    Step restore{"idRestore", std::string("month 2004-03\nyes\nno\nyes\nyes\nok\nyes\n") + a.answers,
                 seq(monthChosen(), which("результаты", "yes"), which("\"сырые\" данные", "no"),
                     intoMonthFolders(kResultsOnly),
                     asked(offerFolder("результаты", "Результаты", "A:\\RESULT\\0403\\", 3)),
                     asked("Вставьте диск без метки в дисковод A: папка A:\\RESULT\\0403\\", "ok", 0x31),
                     asked(shown, "yes", 0x123), a.questions,
                     done(std::string("Результаты за Март-2004 из: результаты: папка A:\\RESULT\\0403\\ на диске без "
                                      "метки\rв папку C:\\STATION\\RESULT\\0403\\\r") +
                          a.outcome)),
                 0,
                 [](Station& s) {
                   s.put("RESULT\\0403\\0403011A.RE1", "changed on the station");
                   // The callback gets the text of the box that is open and acts at the first
                   // question about RE1. It is mutable so that it can remember, in its own copy of
                   // written, that it has done so.
                   s.ports.whileBoxOpen([&s, written = false](const std::string& text) mutable {
                     // rfind with position 0 is a test for "starts with": other boxes and the
                     // repeated question pass through without a write.
                     if (written || text.rfind("Файл C:\\STATION\\RESULT\\0403\\0403011A.RE1 уже есть", 0) != 0) return;
                     written = true;  // the operator's program saves while the box waits
                     s.put("RESULT\\0403\\0403011A.RE1", kNewerData);
                     // A later date as well as another length, so the second question can be told
                     // from the first by both of the values it shows.
                     s.age("C:\\STATION\\RESULT\\0403\\0403011A.RE1", 2004, 3, 20);
                   });
                 },
                 false, false};
    restore.actsWhileAsked = true;
    table.push_back({a.name, resultsOnly, month, {save(false), restore}, [left, inRegister](Station& s) {
                       // Takes the callback away before the checks; it holds a reference to the
                       // station and has no work left to do.
                       s.ports.whileBoxOpen(nullptr);
                       EXPECT_EQ(testing_support::readHostFile(s.host("c/STATION/RESULT/0403/0403011A.RE1")), left);
                       // Neither case asks for a copy beside the file, so one found here would
                       // come from a replacement that was begun and not cleared up.
                       EXPECT_FALSE(s.exists("C:\\STATION\\RESULT\\0403\\0403011A.RE1.~1"));
                       EXPECT_EQ(restores(s), V{"results folder: 0403011A.CMT=identical 0403011A.ED1=identical "
                                                "0403011A.RE1=" + inRegister});
                     }});
  }
  runScenarios(table, GetParam());
}

#ifndef _WIN32
// The station's disk fills up during the restore: a real small file system
// (a tmpfs holding DATA\), a filler leaving room for the first file and the
// small last one, not for the one between.
TEST_P(RestoreMonth, IntoADiskThatFillsUp) {
  Settings both;
  // Optional, because the mount can be made only once the station's folders exist, and shared,
  // because the preparation creates it and the final check lets it go.
  auto disk = std::make_shared<std::optional<testing_support::TmpfsMount>>();
  const std::string big(100 * 1024, 'r');
  const auto prepare = [disk, big](Station& s) {
    // Mounted before the files are put into DATA; files written earlier would be hidden beneath
    // the mount. At 512 KiB it holds both large files and the small one, so the save itself runs
    // without trouble.
    disk->emplace(s.host("c/STATION/DATA"), "tmpfs", "512k");
    // Not every system lets a test mount a file system, so a failed mount stops the setup with
    // NotHere and the reason, and does not count as a failed restore.
    if (!(*disk)->mounted()) throw NotHere((*disk)->failure());
    s.put("RESULT\\0403\\0403011A.RE1", "result");
    s.put("DATA\\0403\\0403011A.CR1", big);
    s.put("DATA\\0403\\0403011A.ST1", big);
    s.put("DATA\\0403\\0403011A.TL1", "telemetry");
  };
  const auto fill = [](Station& s) {
    emptied(s, "c/STATION/DATA/0403");
    // About 150 KiB left: room for one of the large files, not for two.
    const auto free = fsys::space(s.host("c/STATION/DATA")).available;
    // With about 150 KiB left, CR1 takes 100 KiB, ST1 needs another 100 where about 50 remain, and
    // TL1 with its 9 bytes still fits. The filler lies in DATA and not in the month's folder, so
    // the final listing does not show it.
    s.write("c/STATION/DATA/FILLER", std::string(free - 150 * 1024, 'f'));
  };
  const std::string whyNot = "не удаётся записать файл: диск заполнен";
  runScenarios({
      {"the station's disk full midway: the files before it restored and marked, the one that did not fit named, "
       "nothing left aside",
       both, prepare,
       {save(),
        {"idRestore", "month 2004-03\nno\nyes\nyes\nyes\nok\n",
         seq(monthChosen(), which("результаты", "no"), which("\"сырые\" данные", "yes"), intoMonthFolders(kRawOnly),
             asked(offerFolder("\"сырые\" данные", "\"Сырые\" данные", "A:\\DATA\\0403\\", 3)),
             asked("Вставьте диск без метки в дисковод A: папка A:\\DATA\\0403\\", "ok", 0x31),
             done("\"Сырые\" данные за Март-2004 из: \"сырые\" данные: папка A:\\DATA\\0403\\ на диске без метки\r"
                  "в папку C:\\STATION\\DATA\\0403\\\rвосстановлены: 2 (0403011A.CR1, 0403011A.TL1)\r"
                  "НЕ восстановлены: 1 (0403011A.ST1 (" + whyNot + "))\rОтмечены как сохранённые: 2",
                  true)),
         0, fill, false, true}},
       [disk, big](Station& s) {
         // ST1 must leave nothing behind. That TL1, which comes after it, is there shows that the
         // restore went on past the failure, and also that the room taken by the failed attempt
         // was given back or was not needed.
         EXPECT_EQ(s.tree("c/STATION/DATA/0403"), (V{"0403011A.CR1", "0403011A.TL1"}));  // nothing aside
         EXPECT_EQ(testing_support::readHostFile(s.host("c/STATION/DATA/0403/0403011A.CR1")), big);
         EXPECT_EQ(s.attributesOf("C:\\STATION\\DATA\\0403\\0403011A.CR1"), kSaved);
         EXPECT_EQ(s.attributesOf("C:\\STATION\\DATA\\0403\\0403011A.TL1"), kSaved);
         EXPECT_EQ(restores(s), V{"raw folder: 0403011A.CR1=restored 0403011A.ST1=failed 0403011A.TL1=restored"});
         // Lets the mount go only after the last read of the folder, since the restored files live
         // on it.
         disk->reset();
       }},
  }, GetParam());
}
#endif

// Runs the tests above once for each way that scenarioWays() lists, with wayName supplying the
// suffix that tells the runs apart in the test names.
INSTANTIATE_TEST_SUITE_P(Ways, RestoreMonth, testing::ValuesIn(scenarioWays()), wayName);

}  // namespace
}  // namespace scenarios
