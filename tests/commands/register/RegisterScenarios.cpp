// The register through the commands: every copy a command verified is
// recorded with its files, every deletion with the copies that vouched for
// each file; a file that may have decayed does not replace its verified
// copy unasked; a register that cannot be had never stops a command.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <zlib.h>

#include "archive/ArchiveRows.h"
#include "archive/SavedMarkHarness.h"
#include "platform/CodePage.h"
#include "register/Register.h"
#ifndef _WIN32
#include <memory>
#include <optional>

#include "platform/WinTypes.h"
#include "support/FileRights.h"
#include "support/TmpfsMount.h"
#endif

namespace scenarios {
namespace {

namespace fsys = std::filesystem;
constexpr const char* kRegister = "C:\\STATION\\ARCHIVE\\TALVERO.DB";
constexpr const char* kDecayNotice = "изменился, а время записи прежнее: возможно, он повреждён";

const char* const kFiles[] = {"RESULT\\0403\\0403011A.RE1", "RESULT\\0403\\0403011A.ED1", "DATA\\0403\\0403011A.ST1",
                              "DATA\\0403\\0403011A.CR1", "DATA\\0403\\0403021A.CR1"};

std::string contentOf(const fsys::path& host) {
  std::ifstream in(host, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void putMonth(MarkedStation& s) {
  for (const char* name : kFiles) s.station.put(name, std::string("content of ") + name);
}

std::unique_ptr<reg::Register> openRegister() {
  auto r = reg::Register::open(kRegister);
  EXPECT_TRUE(r.ok()) << (r.ok() ? "" : r.error().message);
  return r.ok() ? std::move(*r) : nullptr;
}

// kind/group -> number of files of each copy, newest first.
std::vector<std::string> copiesSeen(reg::Register& r) {
  std::vector<std::string> seen;
  const auto copies = r.copiesOf(200403);
  for (const auto& c : *copies)
    seen.push_back(std::string(reg::kindName(c.facts.kind)) + " " + reg::groupName(c.facts.group) + " " +
                   std::to_string(c.facts.files.size()));
  return seen;
}

// How often the month's journal holds a text.
size_t journalCount(MarkedStation& s, const std::string& text) {
  const std::string journal = testing_support::readHostFile(s.station.host("c/STATION/ARCHIVE/2004/200403.LOG"));
  const auto said = plat::utf8ToCp1251(text);
  EXPECT_TRUE(said.has_value());
  size_t count = 0;
  for (size_t at = journal.find(*said); at != std::string::npos; at = journal.find(*said, at + 1)) ++count;
  return count;
}

class RegisterScenarios : public ScenarioTable {};

TEST_P(RegisterScenarios, VerifiedCopiesAndDeletionsAreRecorded) {
  MarkedStation s(GetParam());
  putMonth(s);
  s.run("idBackUp", std::string(kMonth) + "ok\nyes\nok\n");
  s.run("idBackupZip", std::string(kMonth) + "yes\nyes\nyes\n");
  auto r = openRegister();
  ASSERT_TRUE(r);
  EXPECT_EQ(copiesSeen(*r), (std::vector<std::string>{"archive raw 3", "archive results 2", "archive-copy raw 3",
                                                      "archive-copy results 2", "folder raw 3", "folder results 2"}));
  const auto copies = r->copiesOf(200403);
  for (const auto& c : *copies) {
    ASSERT_EQ(c.facts.volumes.size(), 1u);
    // An archive is known by its own bytes too; a folder by its files.
    EXPECT_EQ(c.facts.volumes[0].crc32.has_value(), c.facts.kind != reg::CopyKind::SavedFolder);
  }

  s.run("idRemoveRaw", std::string(kCheckedMonth) + "yes\nyes\nok\n");
  auto deletions = r->deletionsOf(200403);
  ASSERT_TRUE(deletions.ok());
  ASSERT_EQ(deletions->size(), 1u);
  const reg::DeletionFacts& d = (*deletions)[0];
  EXPECT_EQ(d.group, reg::Group::Raw);
  ASSERT_EQ(d.files.size(), 3u);
  // The saved folder, the archive and its copy each held every file.
  for (const auto& f : d.files) EXPECT_EQ(f.vouchingCopies.size(), 3u) << f.file.name;
}

// The ids of the month's copies of a kind and group, newest first.
std::vector<int64_t> idsOf(reg::Register& r, reg::CopyKind kind, reg::Group group) {
  std::vector<int64_t> ids;
  const auto copies = r.copiesOf(200403);
  for (const auto& c : *copies)
    if (c.facts.kind == kind && c.facts.group == group) ids.push_back(c.id);
  return ids;
}

TEST_P(RegisterScenarios, AnUpdateAndTheDeletionOfTheIntermediateArchivesAreRecorded) {
  MarkedStation s(GetParam());
  putMonth(s);
  s.run("idBackupZip", std::string(kMonth) + "yes\nyes\nyes\n");
  s.station.put("DATA\\0403\\0403031A.CR1", "a late sounding");
  s.run("idUpdateZip", std::string(kMonth) + "yes\nyes\nyes\n");
  auto r = openRegister();
  ASSERT_TRUE(r);
  // The update packs both archives anew where they are made; the raw one
  // now holds the late file.
  EXPECT_EQ(copiesSeen(*r), (std::vector<std::string>{"archive raw 4", "archive results 2", "archive raw 3",
                                                      "archive results 2", "archive-copy raw 3",
                                                      "archive-copy results 2"}));
  s.run("idZIPCopy", std::string(kMonth) + "yes\nyes\nyes\nyes\n");
  EXPECT_EQ(copiesSeen(*r)[0], "archive-copy raw 4");

  // On the fixed clock of this process an archive written at the host's
  // time looks newer than its copy: then the warnings come first.
  const std::string dialog = s.run("idZIPRemove", std::string(kCheckedMonth) + "yes\nyes\nyes\nyes\nyes\nyes\n");
  if (s.way.realClock) {
    EXPECT_EQ(dialog.find("Новый файл"), std::string::npos) << dialog;
  }
  auto deletions = r->deletionsOf(200403);
  ASSERT_TRUE(deletions.ok());
  ASSERT_EQ(deletions->size(), 2u);
  for (const reg::DeletionFacts& d : *deletions) {
    SCOPED_TRACE(reg::groupName(d.group));
    ASSERT_EQ(d.files.size(), 1u);
    EXPECT_EQ(d.files[0].file.name, d.group == reg::Group::Results ? "2004\\200403RES.ZIP" : "2004\\200403RAW.ZIP");
    // The newest disk copy holds every entry; the raw archive's first copy
    // lacks the late file and vouches for it no more.
    const auto copies = idsOf(*r, reg::CopyKind::ArchiveCopy, d.group);
    const auto& vouching = d.files[0].vouchingCopies;
    EXPECT_NE(std::find(vouching.begin(), vouching.end(), copies.front()), vouching.end());
    if (d.group == reg::Group::Raw) {
      EXPECT_EQ(vouching, std::vector<int64_t>{copies.front()});
    }
    // The archive went, and every record of it where it was packed with it.
    auto packed = idsOf(*r, reg::CopyKind::MonthArchive, d.group);
    std::sort(packed.begin(), packed.end());
    EXPECT_EQ(d.removedCopies, packed);
  }
  // From now on the raw files are vouched for by the disk copy alone.
  s.run("idRemoveRaw", std::string(kCheckedMonth) + "yes\nyes\nok\n");
  deletions = r->deletionsOf(200403);
  ASSERT_EQ(deletions->size(), 3u);
  const reg::DeletionFacts& raw = (*deletions)[0];
  ASSERT_EQ(raw.files.size(), 4u);
  for (const auto& f : raw.files)
    EXPECT_EQ(f.vouchingCopies, std::vector<int64_t>{idsOf(*r, reg::CopyKind::ArchiveCopy, reg::Group::Raw).front()})
        << f.file.name;
}

TEST_P(RegisterScenarios, AFileThatMayHaveDecayedReplacesItsCopyOnlyWhenTheOperatorSaysSo) {
  struct Case {
    const char* what;
    const char* answer;  // to the question about the decayed file
    bool replaced;
  };
  for (const Case& c : {Case{"kept", "no", false}, Case{"replaced", "yes", true}}) {
    SCOPED_TRACE(c.what);
    MarkedStation s(GetParam());
    putMonth(s);
    s.run("idBackUp", std::string(kMonth) + "ok\nyes\nok\n");
    const fsys::path file = s.hostOf("DATA/0403/0403011A.CR1");
    const fsys::path copy = s.station.host("a/DATA/0403/0403011A.CR1");
    const std::string good = contentOf(copy);
    // One byte changes; size and time stay: nobody wrote it who keeps time.
    const auto time = fsys::last_write_time(file);
    std::string bytes = contentOf(file);
    bytes[0] ^= 0x20;
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
    fsys::last_write_time(file, time);

    const std::string dialog =
        s.run("idBackUp", std::string(kMonth) + "ok\nyesall\n" + c.answer + "\nyesall\n");
    EXPECT_NE(dialog.find(kDecayNotice), std::string::npos) << dialog;
    EXPECT_EQ(contentOf(copy), c.replaced ? bytes : good);
    EXPECT_EQ(s.marked("DATA/0403/0403011A.CR1"), c.replaced);
    EXPECT_TRUE(s.marked("DATA/0403/0403021A.CR1"));  // the others are saved as ever
  }
}

TEST_P(RegisterScenarios, ARegisterThatCannotBeHadIsToldOnceAndTheCommandRuns) {
  MarkedStation s(GetParam());
  putMonth(s);
  // A folder where the register's file should be: no register at all.
  fsys::create_directories(s.hostOf("ARCHIVE/TALVERO.DB"));
  const std::string dialog = s.run("idBackUp", std::string(kMonth) + "ok\nyes\nok\nok\n");
  size_t told = 0;
  for (size_t at = dialog.find("Реестр копий недоступен"); at != std::string::npos;
       at = dialog.find("Реестр копий недоступен", at + 1))
    ++told;
  EXPECT_EQ(told, 1u) << dialog;
  EXPECT_EQ(journalCount(s, "Реестр копий недоступен: C:\\STATION\\ARCHIVE\\TALVERO.DB"), 1u);
  EXPECT_NE(dialog.find("Сохранение файлов ПО ВЕРГА:OK"), std::string::npos) << dialog;
  for (const char* name : kFiles) {
    std::string relative = name;
    for (auto& ch : relative)
      if (ch == '\\') ch = '/';
    EXPECT_TRUE(s.marked(relative)) << name;
  }
}

TEST_P(RegisterScenarios, ADamagedRegisterIsKeptAsideAndTheCommandRecordsIntoANewOne) {
  MarkedStation s(GetParam());
  putMonth(s);
  const std::string garbage = "not a register: " + std::string(3000, '#');
  fsys::create_directories(s.hostOf("ARCHIVE"));
  std::ofstream(s.hostOf("ARCHIVE/TALVERO.DB"), std::ios::binary) << garbage;
  const std::string dialog = s.run("idBackUp", std::string(kMonth) + "ok\nyes\nok\nok\n");
  EXPECT_NE(dialog.find("Реестр копий повреждён и отложен как C:\\\\STATION\\\\ARCHIVE\\\\TALVERO.DB.damaged-"),
            std::string::npos)
      << dialog;
  EXPECT_EQ(journalCount(s, "Реестр копий повреждён и отложен как C:\\STATION\\ARCHIVE\\TALVERO.DB.damaged-"), 1u);
  EXPECT_EQ(journalCount(s, "Реестр копий недоступен"), 0u);
  EXPECT_NE(dialog.find("Сохранение файлов ПО ВЕРГА:OK"), std::string::npos) << dialog;
  // The damaged file is kept as it was, beside the new register.
  size_t kept = 0;
  for (const auto& entry : fsys::directory_iterator(s.hostOf("ARCHIVE")))
    if (entry.path().filename().string().rfind("TALVERO.DB.damaged-", 0) == 0) {
      ++kept;
      EXPECT_EQ(contentOf(entry.path()), garbage);
    }
  EXPECT_EQ(kept, 1u);
  auto r = openRegister();
  ASSERT_TRUE(r);
  EXPECT_EQ(copiesSeen(*r), (std::vector<std::string>{"folder raw 3", "folder results 2"}));
}

class RegisterTable : public ScenarioTable {};

// Each volume of a set as the register holds it beside the volume's bytes
// on its diskette: number, the disk's label, a serial, the size and CRC-32.
void expectVolumesOnDisks(Station& s, reg::Group group, const std::vector<std::string>& disks) {
  auto r = openRegister();
  ASSERT_TRUE(r);
  const auto copies = r->copiesOf(200403);
  ASSERT_TRUE(copies.ok());
  const auto set = std::find_if(copies->begin(), copies->end(), [&](const reg::CopyRecord& c) {
    return c.facts.kind == reg::CopyKind::VolumeSet && c.facts.group == group;
  });
  ASSERT_NE(set, copies->end());
  const std::string name = group == reg::Group::Raw ? "200403RAW.ZIP" : "200403RES.ZIP";
  ASSERT_EQ(set->facts.volumes.size(), disks.size());
  std::vector<uint32_t> serials;
  for (size_t i = 0; i < disks.size(); ++i) {
    SCOPED_TRACE(disks[i]);
    const reg::Volume& v = set->facts.volumes[i];
    const std::string bytes = testing_support::readHostFile(s.host(disks[i] + "/" + name));
    EXPECT_EQ(v.number, static_cast<int32_t>(i + 1));
    EXPECT_EQ(v.path, "A:\\" + name);
    EXPECT_EQ(v.medium.label, s.labelOf(disks[i]));
    EXPECT_EQ(v.size, static_cast<int64_t>(bytes.size()));
    EXPECT_EQ(v.crc32, static_cast<uint32_t>(::crc32(0, reinterpret_cast<const Bytef*>(bytes.data()),
                                                     static_cast<uInt>(bytes.size()))));
    ASSERT_TRUE(v.medium.serial.has_value());
    serials.push_back(*v.medium.serial);
  }
  // Each diskette is a medium of its own.
  std::sort(serials.begin(), serials.end());
  EXPECT_EQ(std::adjacent_find(serials.begin(), serials.end()), serials.end());
  // The set holds the month's entries, each known by size and CRC-32.
  EXPECT_EQ(set->facts.files.size(), static_cast<size_t>(group == reg::Group::Raw ? sampleMonthCounts().raw
                                                                                   : sampleMonthCounts().results));
}

TEST_P(RegisterTable, ASpannedSetIsRecordedVolumeByVolume) {
  const auto [r, w] = sampleMonthCounts();
  ZipSettings spanned;
  spanned.span = true;
  spanned.rawSeparately = false;
  spanned.askRaw = false;
  runScenarios({
      {"the month's archives spanned over diskettes: each volume with its disk", spanned.settings(),
       [](Station& s) {
         s.sampleMonth();
         s.limitDiskette(1457664);
         s.spareDiskettes(2);
       },
       {{"idBackupZip", "month 2004-03\nok\nok\nmedium A: disk2\nok\nmedium A: disk3\nok\n",
         seq(monthChosen(), r6(r, r), w6(w, w), p2(), spanDisk(1),
             journalLine("Создание многотомного архива с результатами обработки:OK"), spanDisk(1), spanDisk(2),
             journalLine("Создание многотомного архива с \"сырыми\" данными:OK"), c1())}},
       [](Station& s) {
         expectVolumesOnDisks(s, reg::Group::Results, {"a"});
         expectVolumesOnDisks(s, reg::Group::Raw, {"disk2", "disk3"});
       }},
  }, GetParam());
}

#ifndef _WIN32
constexpr const char* kDisk = "Копирование на съемный диск";
constexpr const char* kResults = "Сохранение результатов зондирования";

// "На съемный диск" of the results onto A:, over an earlier copy or not.
Step saveResults(bool over, ExpectedRun told = {}) {
  ExpectedRun run = seq(monthChosen(), journaledBox(kDisk, "Вставьте дискету в дисковод A", 0x31, "ok"),
                        line(std::string("SHELL\tcopy\t0x300\t") + kResults + ":Март-2004"));
  if (over)
    append(run, plainBox("Подтверждение замены файла",
                         "Эта папка уже содержит файл \"0403011A.RE1\".\r\rЗаменить существующий файл?", 0x10023,
                         "yesall"));
  append(run, seq(journaledBox(kCaption, std::string(kResults) + ":OK", 0, "ok"),
                  journaledBox(kCaption, "Сохранение файлов ПО ВЕРГА:OK", 0, "ok"), told));
  return {"idBackUp", std::string("month 2004-03\nok\n") + (over ? "yesall\n" : ""), run};
}

// The register's one box of the command, journaled.
Expected unavailable(const std::string& why) {
  return journaledBox("Реестр копий",
                      "Реестр копий недоступен: C:\\REG\\TALVERO.DB\r" + why + "\rКоманда выполняется без записи в реестр.",
                      0x30);
}

// The month's files marked by the save that could not be recorded.
void resultsMarked(Station& s) {
  for (const char* name : {"0403011A.RE1", "0403011A.ED1"})
    EXPECT_EQ(s.attributesOf(std::string("C:\\STATION\\RESULT\\0403\\") + name), plat::FILE_ATTRIBUTE_NORMAL) << name;
}

// What the register kept: the copies of the month.
size_t copiesKept() {
  auto r = reg::Register::openForReading("C:\\REG\\TALVERO.DB");
  EXPECT_TRUE(r.ok()) << (r.ok() ? "" : r.error().message);
  return r.ok() ? (*r)->copiesOf(200403)->size() : 0;
}

TEST_P(RegisterTable, ARegisterThatCannotBeWrittenNeverStopsACommand) {
  Settings onItsDisk;
  onItsDisk.saveRaw = false;
  onItsDisk.more = "[Реестр]\nФайл=C:\\REG\\TALVERO.DB\n";
  // The register's disk, mounted for the row; the register made there by a
  // first save.
  auto disk = std::make_shared<std::optional<testing_support::TmpfsMount>>();
  auto immutable = std::make_shared<std::optional<testing_support::ImmutableFile>>();
  const auto mountDisk = [disk](Station& s) {
    disk->emplace(s.host("c/REG"), "tmpfs", "1m");
    if (!(*disk)->mounted()) throw NotHere((*disk)->failure());
    s.put("RESULT\\0403\\0403011A.RE1", "result");
    s.put("RESULT\\0403\\0403011A.ED1", "edited");
  };
  const auto fill = [](Station& s) {
    std::ofstream filler(s.host("c/REG/filler"), std::ios::binary);
    const std::string block(4096, 'f');
    while (filler.write(block.data(), block.size())) {
    }
  };
  runScenarios({
      {"the register's disk full: the save runs, told once, the register as it was", onItsDisk, mountDisk,
       {saveResults(false), [&] {
          Step again = saveResults(true, seq(unavailable("диск заполнен (SQLite: database or disk is full)")));
          again.before = fill;
          return again;
        }()},
       [disk](Station& s) {
         resultsMarked(s);
         std::filesystem::remove(s.host("c/REG/filler"));
         EXPECT_EQ(copiesKept(), 1u);
         disk->reset();
       }},
      {"the register read-only: the save runs, told once, the register as it was", onItsDisk, mountDisk,
       {saveResults(false), [&] {
          Step again = saveResults(true, seq(unavailable("запись запрещена (SQLite: attempt to write a readonly database)")));
          again.before = [immutable](Station& s) {
            immutable->emplace(s.host("c/REG/TALVERO.DB"));
            if (!(*immutable)->set()) throw NotHere((*immutable)->failure());
          };
          return again;
        }()},
       [disk, immutable](Station& s) {
         immutable->reset();
         resultsMarked(s);
         EXPECT_EQ(copiesKept(), 1u);
         disk->reset();
       }},
  }, GetParam());
}
#endif

INSTANTIATE_TEST_SUITE_P(Ways, RegisterTable, testing::ValuesIn(scenarioWays()), wayName);

INSTANTIATE_TEST_SUITE_P(Ways, RegisterScenarios, testing::ValuesIn(scenarioWays()), wayName);

}  // namespace
}  // namespace scenarios
