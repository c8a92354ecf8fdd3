// "Проверить…" end to end: copies made by the commands themselves, then
// read back from their diskettes (damaged, taken away, not inserted, a
// wrong disk in the drive) and the register, the marks and the next
// deletion as they are left.

#include <gtest/gtest.h>

#include <filesystem>

#include "ScenarioRunner.h"
#include "archive/ArchiveRows.h"
#include "platform/Ports.h"
#include "platform/WinTypes.h"
#include "register/Register.h"
#include "support/TempDir.h"
#ifndef _WIN32
#include "support/ZipTestSupport.h"
#endif

namespace scenarios {
namespace {

using V = std::vector<std::string>;
// Title of the check's own boxes; the helpers below put it on each of them.
constexpr const char* kCheck = "Проверка копий";
constexpr const char* kDisk = "Копирование на съемный диск";
constexpr const char* kInsert = "Вставьте дискету в дисковод A";
constexpr const char* kResults = "Сохранение результатов зондирования";
constexpr const char* kRaw = "Сохранение \"сырых\" данных зондирования";
// Used in two ways: alone as the closing question of a check, and after the "no copies" message
// when the register has nothing for the month.
constexpr const char* kAskUnknown = "Проверить диск, которого нет в реестре?";

// Three files for each half, which is where the count 3 in the expected texts comes from. Each
// file holds its own name as its content, so a test can write other bytes of the same length.
void month(Station& s) {
  for (const char* name : {"RESULT\\0403\\0403011A.RE1", "RESULT\\0403\\0403011A.ED1", "RESULT\\0403\\0403011A.CMT",
                           "DATA\\0403\\0403011A.ST1", "DATA\\0403\\0403011A.TL1", "DATA\\0403\\0403011A.CR1"})
    s.put(name, name);
}

// The tab-separated line expected for a copy made by the shell; the title tells which half it
// carries.
std::string shellCopy(const std::string& title) { return "SHELL\tcopy\t0x300\t" + title + ":Март-2004"; }

// "На съемный диск" onto one diskette: both halves, or the results alone.
Step save(bool raw) {
  // The diskette is asked for once, before the first copy, so the script has a single "ok" whether
  // or not the raw data follows.
  ExpectedRun run = seq(monthChosen(), journaledBox(kDisk, kInsert, 0x31, "ok"), line(shellCopy(kResults)),
                        journaledBox(kCaption, std::string(kResults) + ":OK", 0, "ok"));
  // The raw data's lines go between the results' and the final box. The raw copy is therefore the
  // newer one and stands first in the register's lists.
  if (raw) append(run, seq(line(shellCopy(kRaw)), journaledBox(kCaption, std::string(kRaw) + ":OK", 0, "ok")));
  append(run, journaledBox(kCaption, "Сохранение файлов ПО ВЕРГА:OK", 0, "ok"));
  return {"idBackUp", "month 2004-03\nok\n", run};
}

// The same bytes but one, at a host-relative name: a disk's decay.
void spoil(Station& s, const std::string& relativeHost, size_t at) {
  std::string bytes = testing_support::readHostFile(s.host(relativeHost));
  // An offset beyond the file ends this helper only; the scenario would go on with an undamaged
  // disk, though the test is already marked as failed.
  ASSERT_LT(at, bytes.size());
  // XOR with a non-zero value always changes the byte and keeps the size, so only reading the
  // content can reveal the damage.
  bytes[at] = static_cast<char>(bytes[at] ^ 0x5A);
  s.write(relativeHost, bytes);
}

// The check's own boxes.
Expected listed(const std::string& copies) {
  // The text passed in begins with the number of copies, followed by one numbered line for each,
  // separated by \r.
  return journaledBox(kCheck, "Копии за Март-2004 в реестре: " + copies + "\r\rПроверить их?", 0x41, "ok");
}
// A "cancel" here means the disk was not put in; the copies on it are then reported as not
// checked.
Expected asked(const std::string& text, ButtonAnswer answer = "ok") { return journaledBox(kCheck, text, 0x31, answer); }
// The wrong flag changes the box from 0x40 to 0x30. It is set for damage and for a changed station
// file, but not for a disk that was not inserted.
Expected found(const std::string& text, bool wrong = false) {
  return journaledBox(kCheck, "Проверка копий за Март-2004:\r" + text, wrong ? 0x30 : 0x40);
}
// The last question of a check that had copies to read. Its "no" is the final line of those
// scripts.
Expected noUnknown() { return journaledBox(kCheck, kAskUnknown, 0x24, "no"); }

// Shared by the report texts: the outcome is appended straight after the path, as in ": цела".
constexpr const char* kFolderResults = "результаты: папка A:\\RESULT\\0403\\";
constexpr const char* kFolderRaw = "\"сырые\" данные: папка A:\\DATA\\0403\\";
constexpr const char* kInsertResults = "Вставьте диск без метки в дисковод A: папка A:\\RESULT\\0403\\";
// One disk told by its serial number holds both halves: asked for once.
constexpr const char* kInsertBoth =
    "Вставьте диск без метки в дисковод A: папка A:\\DATA\\0403\\; папка A:\\RESULT\\0403\\";
// Starts with the bare count because listed puts it directly behind "в реестре: ". The raw data
// comes first as the copy made last.
constexpr const char* kBothListed =
    "2\r1. \"сырые\" данные: папка A:\\DATA\\0403\\ на диске без метки, файлов: 3; не проверялась"
    "\r2. результаты: папка A:\\RESULT\\0403\\ на диске без метки, файлов: 3; не проверялась";

// What the register says of the month's copies: kind, group and the last
// check's outcome ("-" never checked), newest first.
V registered(Station&) {
  // Read straight from the register's file, not from what the program printed, so the scenarios
  // also prove that the outcome was stored.
  auto opened = reg::Register::open("C:\\STATION\\ARCHIVE\\TALVERO.DB");
  EXPECT_TRUE(opened.ok());
  // Without this return the dereference below would act on a failed result. The empty list then
  // also fails the caller's comparison.
  if (!opened.ok()) return {};
  // The month goes in as one number, year times 100 plus month: 2004 * 100 + 3 = 200403.
  auto copies = (*opened)->copiesOf(200403);
  EXPECT_TRUE(copies.ok());
  V said;
  // If the query failed, the loop runs over an empty list. A copy that was listed but never read
  // has no outcome and is shown as "-".
  for (const reg::CopyRecord& c : copies.ok() ? *copies : std::vector<reg::CopyRecord>{})
    said.push_back(std::string(reg::kindName(c.facts.kind)) + " " + reg::groupName(c.facts.group) + " " +
                   (c.lastOutcome ? reg::outcomeName(*c.lastOutcome) : "-"));
  return said;
}

// A saved file has its archive bit cleared, which leaves NORMAL as its whole attribute value.
constexpr uint32_t kSaved = plat::FILE_ATTRIBUTE_NORMAL;
// The bit that makes the deletion commands treat a file as not yet saved; withdrawing a mark sets
// it again.
constexpr uint32_t kNew = plat::FILE_ATTRIBUTE_ARCHIVE;

class CheckCopies : public ScenarioTable {};

TEST_P(CheckCopies, Scenarios) {
  // Counts of the generated sample month, needed for the spanned set. The scenarios on the small
  // month write 3 directly.
  const auto [r, w] = sampleMonthCounts();
  Settings both;
  Settings resultsOnly;
  resultsOnly.saveRaw = false;
  // Raw data off and no trash: the archive command then packs and copies the results alone, with a
  // single disk prompt.
  ZipSettings copyOn;
  copyOn.raw = false;
  copyOn.recycle = false;
  // Packs and copies the archive like copyOn, and also saves the results folder alone, so one
  // diskette ends up with two kinds of copies.
  Settings archived = copyOn.settings();
  archived.saveRaw = false;
  // Both raw-data settings are off, so the raw archive is packed without a question and the
  // expected run has no w0.
  ZipSettings spanned;
  spanned.span = true;
  spanned.rawSeparately = false;
  spanned.askRaw = false;
  // The register is placed on a drive where its folder cannot be created. The command must say so
  // once and end without reading any disk.
  Settings noRegister;
  noRegister.more = "[Реестр]\nФайл=Q:\\REG\\TALVERO.DB\n";
  Settings unknownDisk = copyOn.settings();
  // Saving to a fixed folder leaves no removable drive to look at, so the question about an
  // unknown disk must not appear.
  Settings onFixedDisk;
  onFixedDisk.saveDir = "C:\\SAVE\\";

  // Each row gives a name, the settings, a preparation, the commands with their scripts and
  // expected runs, and a final check. A function inside a command's entry changes the station just
  // before that command. In the check entries the last flag is true where the closing box is 0x30.
  runScenarios({
      {"a saved folder, an archive and its copy on the diskette found intact", archived, month,
       {save(false),
        {"idBackupZip", "month 2004-03\nok\n", seq(monthChosen(), r6(3, 3), p2(), copied(true, "A:\\"), c1())},
        {"idCheckCopies", "month 2004-03\nok\nok\nno\n",
         seq(monthChosen(),
             listed("3\r1. результаты: архив C:\\STATION\\ARCHIVE\\2004\\200403RES.ZIP, файлов: 3; не проверялась"
                    "\r2. результаты: копия архива A:\\2004\\200403RES.ZIP на диске без метки, файлов: 3; не проверялась"
                    "\r3. результаты: папка A:\\RESULT\\0403\\ на диске без метки, файлов: 3; не проверялась"),
             asked("Вставьте диск без метки в дисковод A: архив 200403RES.ZIP; папка A:\\RESULT\\0403\\"),
             found("результаты: архив C:\\STATION\\ARCHIVE\\2004\\200403RES.ZIP: цела"
                   "\rрезультаты: копия архива A:\\2004\\200403RES.ZIP: цела\r" + std::string(kFolderResults) + ": цела"),
             noUnknown()),
         0, {}, false, false}},
       [](Station& s) {
         // Newest first: the folder was saved before the archive command ran, so it comes last.
         // The station's own archive is registered beside its copy on the diskette.
         EXPECT_EQ(registered(s), (V{"archive results intact", "archive-copy results intact", "folder results intact"}));
         EXPECT_EQ(s.attributesOf("C:\\STATION\\RESULT\\0403\\0403011A.RE1"), kSaved);
       }},

      {"a file spoiled on the diskette: damaged, its mark withdrawn, the deletion asks", both, month,
       {save(true),
        {"idCheckCopies", "month 2004-03\nok\nok\nno\n",
         seq(monthChosen(), listed(kBothListed), asked(kInsertBoth),
             found(std::string(kFolderRaw) + ": повреждена; повреждены: 1 (0403011A.ST1)\r" + kFolderResults +
                       ": цела\r\rСняты отметки о сохранении: 1 (DATA\\0403\\0403011A.ST1).\rДругих проверенных "
                       "копий у этих файлов нет: при удалении они будут считаться новыми.",
                   true),
             noUnknown()),
         0, [](Station& s) { spoil(s, "a/DATA/0403/0403011A.ST1", 3); }, false, true},
        {"idRemoveRaw", "ok\ntext 27612\nmonth 2004-03\nno\n",
         seq(operatorCheck(), monthChosen(), line("MSG\tНовый файл 0403011A.ST1"),
             journaledBox("Удаление \"сырых\" данных: Есть свежие файлы!", kMayBeLost, 0x124, "no"))}},
       [](Station& s) {
         // The outcome belongs to each copy, so the results on the same diskette stay intact next
         // to the damaged raw data.
         EXPECT_EQ(registered(s), (V{"folder raw damaged", "folder results intact"}));
         // Only the spoiled file's copy failed: the others' copies were read intact.
         EXPECT_EQ(s.attributesOf("C:\\STATION\\DATA\\0403\\0403011A.ST1"), kNew);
         EXPECT_EQ(s.attributesOf("C:\\STATION\\DATA\\0403\\0403011A.TL1"), kSaved);
         // The deletion was answered with "no", so all three files must still be there, including
         // those whose marks are in order.
         EXPECT_EQ(s.tree("c/STATION/DATA/0403"), (V{"0403011A.CR1", "0403011A.ST1", "0403011A.TL1"}));
       }},

      {"a diskette not inserted: that copy not checked, and said so", both, month,
       {save(true),
        {"idCheckCopies", "month 2004-03\nok\ncancel\nno\n",
         seq(monthChosen(), listed(kBothListed), asked(kInsertBoth, "cancel"),
             found(std::string(kFolderRaw) + ": не проверена: диск не вставлен\r" + kFolderResults +
                   ": не проверена: диск не вставлен"),
             noUnknown()),
         0, {}, false, false}},
       [](Station& s) {
         // A disk that was not inserted leaves no outcome behind: the copies still count as never
         // checked.
         EXPECT_EQ(registered(s), (V{"folder raw -", "folder results -"}));
         // Nothing was read, so nothing was found wrong, and the mark must stay. Withdrawing it
         // here would turn a missing disk into a damaged one.
         EXPECT_EQ(s.attributesOf("C:\\STATION\\DATA\\0403\\0403011A.ST1"), kSaved);
       }},

      {"a wrong diskette in the drive: said, and asked for again", resultsOnly,
       [](Station& s) {
         // The label has to be set before the save, since the register records the disk under the
         // label it has then. The spare disk2 is unlabelled and serves as the wrong one: the
         // script inserts it, is asked again, and returns to disk a.
         month(s);
         s.spareDiskettes(1);
         ASSERT_TRUE(plat::volumes().setVolumeLabel("A:\\", "СРОК 2004"));
       },
       {save(false),
        {"idCheckCopies", "month 2004-03\nok\nmedium A: disk2\nok\nmedium A: a\nok\nno\n",
         seq(monthChosen(),
             listed("1\r1. результаты: папка A:\\RESULT\\0403\\ на диске «СРОК 2004», файлов: 3; не проверялась"),
             asked("Вставьте диск «СРОК 2004» в дисковод A: папка A:\\RESULT\\0403\\"),
             asked("В дисководе A диск без метки. Нужен диск «СРОК 2004».\r"
                   "Вставьте диск «СРОК 2004» в дисковод A: папка A:\\RESULT\\0403\\"),
             found(std::string(kFolderResults) + ": цела"), noUnknown()),
         0, {}, false, false}},
       [](Station& s) { EXPECT_EQ(registered(s), V{"folder results intact"}); }},

      {"a volume of a set spoiled: the set damaged and the volume named", spanned.settings(),
       [](Station& s) {
         // This scenario needs the full sample month, because the six small files would never fill
         // a diskette.
         s.sampleMonth();
         // With this limit the results archive fits on one disk and the raw archive takes two.
         s.limitDiskette(1457664);
         // Disk a receives the results, disk2 and disk3 the two raw volumes. Spoiling disk3
         // therefore damages volume 2, the one the report must name.
         s.spareDiskettes(2);
       },
       {{"idBackupZip", "month 2004-03\nok\nok\nmedium A: disk2\nok\nmedium A: disk3\nok\n",
         seq(monthChosen(), r6(r, r), w6(w, w), p2(), spanDisk(1),
             journalLine("Создание многотомного архива с результатами обработки:OK"), spanDisk(1), spanDisk(2),
             journalLine("Создание многотомного архива с \"сырыми\" данными:OK"), c1())},
        {"idCheckCopies", "month 2004-03\nok\nmedium A: disk2\nok\nmedium A: disk3\nok\nmedium A: a\nok\nno\n",
         seq(monthChosen(),
             listed("4\r1. \"сырые\" данные: архив C:\\STATION\\ARCHIVE\\2004\\200403RAW.ZIP, файлов: " +
                    std::to_string(w) + "; не проверялась\r2. результаты: архив C:\\STATION\\ARCHIVE\\2004\\200403RES.ZIP, файлов: " +
                    std::to_string(r) + "; не проверялась\r3. \"сырые\" данные: многотомный архив A:\\200403RAW.ZIP на "
                    "дисках «PKBACK# 001», «PKBACK# 002», файлов: " + std::to_string(w) +
                    "; не проверялась\r4. результаты: многотомный архив A:\\200403RES.ZIP на диске без метки, файлов: " +
                    std::to_string(r) + "; не проверялась"),
             asked("Вставьте диск «PKBACK# 001» в дисковод A: архив 200403RAW.ZIP, том 1 из 2"),
             asked("Вставьте диск «PKBACK# 002» в дисковод A: архив 200403RAW.ZIP, том 2 из 2"),
             asked("Вставьте диск без метки в дисковод A: архив 200403RES.ZIP"),
             found("\"сырые\" данные: архив C:\\STATION\\ARCHIVE\\2004\\200403RAW.ZIP: цела"
                   "\rрезультаты: архив C:\\STATION\\ARCHIVE\\2004\\200403RES.ZIP: цела"
                   "\r\"сырые\" данные: многотомный архив A:\\200403RAW.ZIP: повреждена; повреждены: 1 (200403RAW.ZIP, том 2)"
                   "\rрезультаты: многотомный архив A:\\200403RES.ZIP: цела"
                   // The set was the only disk copy of the station's raw archive.
                   "\r\rСняты отметки о сохранении: 1 (ARCHIVE\\2004\\200403RAW.ZIP).\rДругих проверенных копий у "
                   "этих файлов нет: при удалении они будут считаться новыми.",
                   true),
             noUnknown()),
         0, [](Station& s) { spoil(s, "disk3/200403RAW.ZIP", 1000); }, false, true}},
       [](Station& s) {
         // One bad volume makes the whole raw set damaged, while the results set and both archives
         // on the station keep their own outcomes.
         EXPECT_EQ(registered(s),
                   (V{"archive raw intact", "archive results intact", "set raw damaged", "set results intact"}));
         // The archive on the station still vouches for the raw data: no mark goes.
         EXPECT_EQ(s.attributesOf("C:\\STATION\\DATA\\0403\\0403011A.ST1"), kSaved);
         // The archive itself has no disk copy left: «Архив ZIP» will ask about it.
         EXPECT_EQ(s.attributesOf("C:\\STATION\\ARCHIVE\\2004\\200403RAW.ZIP") & kNew, kNew);
         // The results set was read intact, so its archive keeps the cleared bit. The mask leaves
         // other attributes out of the comparison.
         EXPECT_EQ(s.attributesOf("C:\\STATION\\ARCHIVE\\2004\\200403RES.ZIP") & kNew, 0u);
       }},

      {"a station file changed under its old time: its copy intact, the file named as decayed", resultsOnly, month,
       {save(false),
        {"idCheckCopies", "month 2004-03\nok\nok\nno\n",
         seq(monthChosen(),
             listed("1\r1. результаты: папка A:\\RESULT\\0403\\ на диске без метки, файлов: 3; не проверялась"),
             asked(kInsertResults),
             found(std::string(kFolderResults) +
                       ": цела\r\rФайл изменился, а время записи прежнее: возможно, он повреждён: 1 "
                       "(RESULT\\0403\\0403011A.RE1).",
                   true),
             noUnknown()),
         0,
         [](Station& s) {
           // The same size and time stamp, other bytes: no program that keeps time stamps wrote it.
           s.write("c/STATION/RESULT/0403/0403011A.RE1", "result\\0403\\0403011a.re1");
           // Must come after the write, which gives the file a fresh time. With the old time put
           // back, the changed content is the one sign left, and the check reports it although the
           // diskette copy is intact.
           s.age("C:\\STATION\\RESULT\\0403\\0403011A.RE1", 2004, 3, 10);
         },
         false, true}},
       [](Station& s) { EXPECT_EQ(registered(s), V{"folder results intact"}); }},

      {"a folder saved again over its old copy: the old copy counted, not checked", resultsOnly, month,
       {save(false),
        {"idBackUp", "month 2004-03\nok\nyesall\n",
         seq(monthChosen(), journaledBox(kDisk, kInsert, 0x31, "ok"), line(shellCopy(kResults)),
             plainBox("Подтверждение замены файла",
                      "Эта папка уже содержит файл \"0403011A.RE1\".\r\rЗаменить существующий файл?", 0x10023,
                      "yesall"),
             journaledBox(kCaption, std::string(kResults) + ":OK", 0, "ok"),
             journaledBox(kCaption, "Сохранение файлов ПО ВЕРГА:OK", 0, "ok")),
         0, [](Station& s) { s.put("RESULT\\0403\\0403011A.RE1", "a later result"); }},
        {"idCheckCopies", "month 2004-03\nok\nok\nno\n",
         seq(monthChosen(),
             listed("1\r1. результаты: папка A:\\RESULT\\0403\\ на диске без метки, файлов: 3; не проверялась"
                    "\rПрежних копий, записанных поверх (не проверяются): 1"),
             asked(kInsertResults), found(std::string(kFolderResults) + ": цела"), noUnknown()),
         0, {}, false, false}},
       [](Station& s) { EXPECT_EQ(registered(s), (V{"folder results intact", "folder results -"})); }},

      {"one disk of a set the register does not know: read whole and recorded as that volume", unknownDisk,
       [](Station& s) {
#ifdef _WIN32
         // Wine keeps the label of a folder it takes for a floppy where
         // talvero-batch.exe does not see it: the disk reads as unlabelled.
         throw NotHere("a label given to A: here does not reach talvero-batch.exe under Wine");
#endif
         // The station has its month, but no command has saved anything, so the register is empty
         // and the check goes on to offer an unknown disk.
         month(s);
         // A set's first disk holds no catalogue: its bytes are all there is to read.
         s.write("a/200403RAW.ZIP", "PK\x07\x08" + std::string(600, 'v'));
         // The report names the disk by this label, and the register must then list the lone
         // volume as a raw set.
         ASSERT_TRUE(plat::volumes().setVolumeLabel("A:\\", "PKBACK# 001"));
       },
       {{"idCheckCopies", "month 2004-03\nyes\nok\n",
         seq(monthChosen(),
             journaledBox(kCheck, std::string("В реестре нет копий за Март-2004.\r") + kAskUnknown, 0x24, "yes"),
             asked("Вставьте в дисковод A диск, которого нет в реестре"),
             journaledBox(kCheck,
                          "Копии на диске «PKBACK# 001» в дисководе A проверены и записаны в реестр:\r"
                          "\"сырые\" данные: многотомный архив A:\\200403RAW.ZIP: цела",
                          0x40)),
         0, {}, false, false}},
       [](Station& s) { EXPECT_EQ(registered(s), V{"set raw intact"}); }},

      {"nothing in the register and no removable drive: said so, nothing offered", onFixedDisk, month,
       {{"idCheckCopies", "month 2004-03\n",
         seq(monthChosen(), journaledBox(kCheck, "В реестре нет копий за Март-2004.", 0x40)), 0, {}, false, false}},
       {}},

      {"the register cannot be had: said once, nothing checked", noRegister, month,
       {{"idCheckCopies", "month 2004-03\n",
         seq(monthChosen(), journaledBox("Реестр копий",
                                         "Реестр копий недоступен: Q:\\REG\\\rне удалось создать папку реестра\r"
                                         "Команда выполняется без записи в реестр.",
                                         0x30)),
         0, {}, false, true}},
       {}},

#ifndef _WIN32
      // The archive is built by the POSIX tests' own writer.
      {"a diskette the register does not know: checked entry by entry and recorded", unknownDisk,
       [](Station& s) {
         // No save runs first here, so both copies on the diskette are new to the register when
         // the check reads them.
         month(s);
         // One of the month's three result files is enough for a folder copy; the later listing
         // shows it with a count of 1.
         s.write("a/RESULT/0403/0403011A.RE1", "RESULT\\0403\\0403011A.RE1");
         std::string zip = ziptest::buildArchive({{"DATA/0403/0403011A.ST1", "DATA\\0403\\0403011A.ST1"},
                                                  {"DATA/0403/0403011A.TL1", "DATA\\0403\\0403011A.TL1"}});
         // The second entry's data spoiled: its CRC-32 no longer holds.
         const size_t data = zip.find("DATA\\0403\\0403011A.TL1");
         // The content is found as plain text in the archive; its backslashes tell it from the
         // entry name, which has forward slashes. Without this stop, npos + 3 would wrap round to
         // 2 and spoil the start of the archive instead.
         ASSERT_NE(data, std::string::npos);
         // Changes the fourth byte of the content, 'A': 0x41 ^ 0x5A = 0x1B. The entry's name and
         // size stay as they were, so the report can still name 0403011A.TL1.
         zip[data + 3] ^= 0x5A;
         // The first entry stays readable. The second command shows the result: the copy is
         // registered as damaged with a file count of 1, although the archive holds two entries.
         s.write("a/2004/200403RAW.ZIP", zip);
       },
       {{"idCheckCopies", "month 2004-03\nyes\nok\n",
         seq(monthChosen(),
             journaledBox(kCheck, std::string("В реестре нет копий за Март-2004.\r") + kAskUnknown, 0x24, "yes"),
             asked("Вставьте в дисковод A диск, которого нет в реестре"),
             journaledBox(kCheck,
                          std::string("Копии на диске без метки в дисководе A проверены и записаны в реестр:\r") +
                              kFolderResults + ": цела\r\"сырые\" данные: копия архива A:\\2004\\200403RAW.ZIP: "
                              "повреждена; повреждены: 1 (0403011A.TL1)",
                          0x30)),
         0, {}, false, true},
        {"idCheckCopies", "month 2004-03\ncancel\n",
         seq(monthChosen(),
             journaledBox(kCheck,
                          "Копии за Март-2004 в реестре: 2\r1. \"сырые\" данные: копия архива A:\\2004\\200403RAW.ZIP на "
                          "диске без метки, файлов: 1; последняя проверка: повреждена\r2. результаты: папка "
                          "A:\\RESULT\\0403\\ на диске без метки, файлов: 1; последняя проверка: цела\r\rПроверить их?",
                          0x41, "cancel"))}},
       [](Station& s) { EXPECT_EQ(registered(s), (V{"archive-copy raw damaged", "folder results intact"})); }},
#endif
  }, GetParam());
}

// The whole table runs once for each way that scenarioWays returns, and wayName supplies the
// test's suffix, so a failure shows which way it came from.
INSTANTIATE_TEST_SUITE_P(Ways, CheckCopies, testing::ValuesIn(scenarioWays()), wayName);

}  // namespace
}  // namespace scenarios
