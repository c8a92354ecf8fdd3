// A month at a glance from a real station: files in the month's folders,
// saved marks stored by the platform, copies, checks, deletions and
// restores in a real register; each file's state, its place (day and sounding) and the
// cell the picture gives it.
#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "../../app/MainForm.h"
#include "commands/overview/MonthOverview.h"
#include "commands/overview/MonthOverviewCommand.h"
#include "commands/overview/OverviewPicture.h"
#include "headless/GridFont.h"
#include "platform/DateTime.h"
#include "platform/Ports.h"
#include "register/Register.h"
#include "support/StationFixture.h"

namespace {

namespace fs = std::filesystem;
using overview::FileState;

// Has to agree with the 0403 folders that put() writes into and with the WorkMonth set on the
// form, or the register's records and the station's files would belong to different months.
constexpr reg::MonthKey kMonth = 200403;

// zlib's CRC-32, started from 0 and taken over the whole content; mark() hands this value to the
// platform together with the size.
uint32_t crcOf(const std::string& bytes) {
  return static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

// Whole hours in April 2004, so copies, checks, deletions and restores all come after the month
// they concern and are ordered by day and hour.
int64_t at(int day, int hour) { return reg::secondsOf(plat::encodeDateTime({2004, 4, day, hour, 0, 0, 0})); }

// put() makes a file and its fact, mark() adds the saved mark and its digest to both, and copyOf()
// wraps finished facts into a copy for the register. A fact that needs a digest must therefore
// pass through mark() before it goes into a copy.
class MonthOverviewTest : public StationTest {
 protected:
  // A data file of March 2004 written on the station; its facts as a copy
  // would hold them.
  reg::FileFact put(bool results, const std::string& name, const std::string& bytes) {
    // The same folder is named in two ways: as a path below the temporary directory for writing,
    // and as a Windows path for the platform. The two spellings must stay in step.
    const std::string folder = results ? "c/STATION/RESULT/0403/" : "c/STATION/DATA/0403/";
    tmp.write(folder + name, bytes);
    // The time is read back through the platform, so the fact carries the time in the form the
    // platform reports. If the file is not found, the check fails but the test goes on with time 0
    // instead of indexing an empty list.
    const auto found = plat::fs().findFiles(windowsPath(results, name), plat::faArchive);
    EXPECT_EQ(found.size(), 1u) << name;
    return {name, static_cast<int64_t>(bytes.size()), found.empty() ? 0 : found[0].time, crcOf(bytes), std::nullopt};
  }
  static std::string windowsPath(bool results, const std::string& name) {
    return std::string(results ? "C:\\STATION\\RESULT\\0403\\" : "C:\\STATION\\DATA\\0403\\") + name;
  }
  // Marks it saved as a verified copy would, and takes the mark's digest.
  void mark(bool results, reg::FileFact& file) {
    // The ASSERT lines leave only this method; the calling test carries on, with the failure
    // recorded.
    ASSERT_TRUE(plat::fs().markSaved(windowsPath(results, file.name), {file.size, file.crc32})) << file.name;
    // Written into the caller's fact, which is why the parameter is a reference that is not const.
    // Facts copied before this point would lack the digest.
    file.digest = plat::fs().savedDigest(windowsPath(results, file.name));
    ASSERT_TRUE(file.digest) << file.name;
  }

  // Media made here differ by label alone, since the serial is the same for all of them. The
  // verification time, 2 April 10:00, comes before the checks of 3 April, the deletions of 4 April
  // and the restore of 5 April.
  static reg::CopyFacts copyOf(reg::Group group, reg::CopyKind kind, const std::string& label,
                               std::vector<reg::FileFact> files) {
    reg::CopyFacts copy;
    copy.month = kMonth;
    copy.group = group;
    copy.kind = kind;
    copy.verifiedAt = at(2, 10);
    copy.volumes.push_back({1, reg::Medium{label, 0x1A2B3C4Du}, "A:\\0403\\", std::nullopt, std::nullopt});
    copy.files = std::move(files);
    return copy;
  }
};

TEST_F(MonthOverviewTest, EachFileShowsItsStateFromMarksAndRegister) {
  writeValidStation();
  using reg::CopyKind;
  using reg::Group;
  // Results of day 1 and 2 and raw data of day 1, 2 and 3.
  reg::FileFact fresh = put(true, "0403011A.RE1", "fresh results");
  reg::FileFact onDisk = put(true, "0403011A.ED1", "saved on a diskette");
  reg::FileFact archived = put(false, "0403011A.ST1", "packed into the month's archive");
  reg::FileFact checked = put(true, "0403120A.RE1", "saved and read back intact");
  reg::FileFact copyDamaged = put(false, "0403120A.TL1", "its only copy came back damaged");
  reg::FileFact intactInDamaged = put(false, "0403120A.ST1", "read back intact from a copy found damaged");
  reg::FileFact decayed = put(false, "0403120A.CR1", "decays under its marked time");
  // The name has the usual form, but no row exists for day 99, so the file is expected among the
  // rows set aside.
  reg::FileFact misplaced = put(true, "0403999F.RE1", "day 99 is no day of March");
  reg::FileFact restored = put(true, "0403150A.RE1", "came back from the archive's copy");
  // This fact and the next two are not written to the station, so their files can reach the
  // picture only through the register. Their sizes, times and checksums are made up.
  const reg::FileFact refused{"0403150A.ED1", 42, 0x2A00, 0x0BADF00Du, std::nullopt};
  const reg::FileFact deleted{"0403021A.RE1", 40, 0x2A00, 0x12345678u, 0x1111u};
  const reg::FileFact lost{"0403021A.ST1", 41, 0x2A00, 0x9ABCDEF0u, 0x2222u};
  // Must run before the copies are built below, as those take the facts by value along with their
  // digests. The files left unmarked are fresh, misplaced and copyDamaged.
  for (auto* f : {&onDisk, &checked, &restored}) mark(true, *f);
  for (auto* f : {&archived, &decayed, &intactInDamaged}) mark(false, *f);
  // The same size and time, other bytes: what decay looks like.
  const fs::path decayedHost = onC("STATION/DATA/0403/0403120A.CR1");
  // Taken before the rewrite, which would change it. The new text differs in its last character
  // only, so the size stays the same too.
  const auto written = fs::last_write_time(decayedHost);
  std::ofstream(decayedHost, std::ios::binary | std::ios::trunc) << "decays under its marked tim3";
  // The temporary stream above is already closed at the end of its own statement, so no late write
  // can move the time again.
  fs::last_write_time(decayedHost, written);

  {
    // The inner block ends the life of this register object before the picture is made, so the
    // picture works from what was committed.
    auto opened = reg::Register::open("C:\\STATION\\ARCHIVE\\TALVERO.DB");
    ASSERT_TRUE(opened.ok()) << opened.error().message;
    reg::Register& r = **opened;
    ASSERT_TRUE(r.begin().ok());
    // Each addCopy gives back the new copy's id, which the checks, the restore and the deletions
    // below refer to.
    auto folder = r.addCopy(copyOf(Group::Results, CopyKind::SavedFolder, "DISK1", {onDisk, deleted}));
    auto checkedCopy = r.addCopy(copyOf(Group::Results, CopyKind::SavedFolder, "DISK2", {checked}));
    // The archive knows its entry by CRC alone; the mark's digest ties them.
    reg::FileFact entry = archived;
    entry.digest.reset();
    auto archive = r.addCopy(copyOf(Group::Raw, CopyKind::MonthArchive, "STATION", {entry}));
    // The start record of day 1 is in this folder as well as in the archive. The check below finds
    // the folder damaged and does not list that file as intact, so the expected count for it is 1
    // and not 2.
    auto folderRaw =
        r.addCopy(copyOf(Group::Raw, CopyKind::SavedFolder, "DISK3", {archived, copyDamaged, lost, intactInDamaged}));
    auto archiveCopy = r.addCopy(copyOf(Group::Results, CopyKind::ArchiveCopy, "DISK4", {restored, refused}));
    // The results are dereferenced as ids further down, so all five must have succeeded first.
    ASSERT_TRUE(folder.ok() && checkedCopy.ok() && archive.ok() && folderRaw.ok() && archiveCopy.ok());
    // Put back from it later: one file verified, one refused as damaged.
    reg::RestoreFacts restore;
    restore.month = kMonth;
    restore.group = Group::Results;
    restore.restoredAt = at(5, 9);
    restore.copyId = *archiveCopy;
    restore.kind = CopyKind::ArchiveCopy;
    restore.medium = reg::Medium{"DISK4", 0x1A2B3C4Du};
    restore.path = "A:\\200403RES.ZIP";
    restore.destination = "C:\\STATION\\RESULT\\0403\\";
    // Both files come from the same copy, DISK4. The first shows as restored; the second shows as
    // damaged, though its copy was never checked as a whole.
    restore.files = {{restored, reg::RestoreOutcome::Restored, "", ""},
                     {refused, reg::RestoreOutcome::Failed, "CRC-32 не совпадает", ""}};
    ASSERT_TRUE(r.addRestore(restore).ok());
    ASSERT_TRUE(r.addCheck({*checkedCopy, reg::Medium{"DISK2", 0x1A2B3C4Du}, at(3, 9), reg::Outcome::Intact, {}}).ok());
    // Of the folder's four files the check names two. TL1 is damaged and ST1 of day 12 is intact,
    // so the latter still counts this copy. The two not named gain nothing from a copy found
    // damaged.
    ASSERT_TRUE(r.addCheck({*folderRaw, reg::Medium{"DISK3", 0x1A2B3C4Du}, at(3, 9), reg::Outcome::Damaged,
                            {{"0403120A.TL1", reg::Outcome::Damaged, "CRC"},
                             {"0403120A.ST1", reg::Outcome::Intact, ""}}})
                    .ok());
    // Both deletions name a vouching copy, but with different ends: DISK1 was never found damaged,
    // so the first file shows as deleted with one copy, while DISK3 was, so the second shows as
    // damaged with none.
    ASSERT_TRUE(r.addDeletion({kMonth, Group::Results, "Файлы ПО ВЕРГА", at(4, 8), {{deleted, {*folder}}}, {}}).ok());
    ASSERT_TRUE(r.addDeletion({kMonth, Group::Raw, "\"Сырые\" данные", at(4, 8), {{lost, {*folderRaw}}}, {}}).ok());
    ASSERT_TRUE(r.commit().ok());
  }

  auto form = createForm();
  form->WorkMonth = plat::encodeDate(2004, 3, 1);
  const plat::GridReport picture = MonthOverviewPicture(*form);

  // Row and column are compared as text and not by index, so a case does not depend on how many
  // columns the other files add.
  struct Case {
    const char* name;
    FileState state;
    const char* row;     // the day's label; "" when aside
    const char* column;  // the band of the sounding / group / kind
    const char* copies;  // the cell's text
  };
  // The names give the place: 0403120A.RE1 is day 12, sounding 0A, kind RE1. The table must list
  // every file, on the station or in the register alone, because its length is compared with the
  // number of cells found.
  const Case cases[] = {
      {"0403011A.RE1", FileState::Fresh, "01", "Зондирование 1A / результаты / RE1", ""},
      {"0403011A.ED1", FileState::SavedOnDisk, "01", "Зондирование 1A / результаты / ED1", "1"},
      {"0403011A.ST1", FileState::InArchive, "01", "Зондирование 1A / сырые данные / ST1", "1"},
      {"0403120A.RE1", FileState::Checked, "12", "Зондирование 0A / результаты / RE1", "1"},
      {"0403120A.TL1", FileState::Damaged, "12", "Зондирование 0A / сырые данные / TL1", ""},
      // The same copy, found damaged, still holds what its check read intact.
      {"0403120A.ST1", FileState::Checked, "12", "Зондирование 0A / сырые данные / ST1", "1"},
      {"0403120A.CR1", FileState::Damaged, "12", "Зондирование 0A / сырые данные / CR1", ""},
      {"0403021A.RE1", FileState::Deleted, "02", "Зондирование 1A / результаты / RE1", "1"},
      {"0403021A.ST1", FileState::Damaged, "02", "Зондирование 1A / сырые данные / ST1", ""},
      {"0403999F.RE1", FileState::Fresh, "", "", ""},
      {"0403150A.RE1", FileState::Restored, "15", "Зондирование 0A / результаты / RE1", "1"},
      {"0403150A.ED1", FileState::Damaged, "15", "Зондирование 0A / результаты / ED1", "1"},
  };
  // Each column's full name, as the bands above it give it.
  std::vector<std::string> columns = picture.columns;
  // Walks from the innermost bands outwards and puts each caption in front: RE1 becomes
  // "результаты / RE1", then "Зондирование 1A / результаты / RE1". A band covers `span` columns,
  // so c runs on across the bands of a level, whose spans together must not exceed the number of
  // columns.
  for (auto level = picture.bands.rbegin(); level != picture.bands.rend(); ++level) {
    size_t c = 0;
    for (const plat::GridBand& band : *level)
      for (int i = 0; i < band.span; ++i, ++c) columns[c] = band.caption + " / " + columns[c];
  }
  // The pointers lead into `picture`, which is const and outlives the map.
  std::map<std::string, const plat::GridCell*> cellOf;
  std::map<std::string, std::string> placeOf;
  for (const plat::GridRow& row : picture.rows)
    for (size_t c = 0; c < row.cells.size(); ++c)
      if (row.cells[c].state != plat::GridCell::kNoState) {
        // A cell does not carry the file's name as a field; its details begin with the name,
        // followed by a space. Cells without a state hold no file and are skipped.
        const std::string name = row.cells[c].details.substr(0, row.cells[c].details.find(' '));
        cellOf[name] = &row.cells[c];
        placeOf[name] = row.label + " " + columns[c];
      }
  // Here the label is the file's name, not a day, and the first cell is the file's own. The place
  // " " equals what a case with an empty row and column gives.
  for (const plat::GridRow& row : picture.aside) {
    cellOf[row.label] = &row.cells.at(0);
    placeOf[row.label] = " ";
  }
  // Nine files put on the station and three known from the register make twelve. A lost or
  // unexpected file changes the number before the cases are looked up by name.
  ASSERT_EQ(cellOf.size(), std::size(cases)) << "one cell per file";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(cellOf.count(c.name));
    EXPECT_EQ(cellOf[c.name]->state, overview::stateIndex(c.state)) << cellOf[c.name]->details;
    EXPECT_EQ(placeOf[c.name], std::string(c.row) + " " + c.column);
    EXPECT_EQ(cellOf[c.name]->text, c.copies);
  }
  // The details name the vouching copy of a deletion and the damage found.
  EXPECT_NE(cellOf["0403021A.RE1"]->details.find("подтверждали:\n  DISK1 (1A2B-3C4D) A:\\0403\\: папка на диске"),
            std::string::npos)
      << cellOf["0403021A.RE1"]->details;
  // The details must also tell apart two files of one damaged copy: TL1 is named as damaged, while
  // ST1 has the copy's damage followed by the note that this file is intact.
  EXPECT_NE(cellOf["0403120A.TL1"]->details.find("повреждена"), std::string::npos);
  EXPECT_NE(cellOf["0403120A.ST1"]->details.find("DISK3 (1A2B-3C4D) A:\\0403\\: папка на диске, подтверждена 2004-04-02 "
                                                 "10:00, проверена 2004-04-03 09:00: повреждена, этот файл цел"),
            std::string::npos)
      << cellOf["0403120A.ST1"]->details;
  EXPECT_EQ(picture.caption, "Обзор месяца: Март 2004");
  // The archive alone holds the raw start record: the folder on DISK3 was
  // found damaged.
  EXPECT_EQ(picture.summary.at(1),
            "Только одна копия: 5 файлов (0403011A.ED1, 0403011A.ST1, 0403120A.RE1, 0403120A.ST1, 0403150A.RE1).");
  // Four different ways to be damaged: a deleted file whose vouching copy went bad, a file whose
  // only copy failed its check, bytes that no longer fit their mark, and a restore that was
  // refused.
  EXPECT_EQ(picture.summary.at(2),
            "Повреждено: 4 файла (0403021A.ST1, 0403120A.TL1, 0403120A.CR1, 0403150A.ED1).");
  EXPECT_NE(cellOf["0403150A.ED1"]->details.find("Не восстановлен 2004-04-05 09:00 с DISK4 (1A2B-3C4D) A:\\200403RES.ZIP: "
                                                 "CRC-32 не совпадает"),
            std::string::npos)
      << cellOf["0403150A.ED1"]->details;
  // Every day of March has its row, though files fall on days 1, 2, 12 and 15 only.
  EXPECT_EQ(picture.rows.size(), 31u);
  // The PNG report's font draws every character of the picture's texts.
  std::string texts = picture.caption + picture.rowHeader + picture.asideCaption;
  for (const std::string& line : picture.summary) texts += line;
  for (const plat::GridState& state : picture.legend) texts += state.label;
  for (const auto& level : picture.bands)
    for (const plat::GridBand& band : level) texts += band.caption;
  for (const auto* rows : {&picture.rows, &picture.aside})
    for (const plat::GridRow& row : *rows)
      for (const plat::GridCell& cell : row.cells) texts += row.label + cell.text + cell.details;
  // A line break parts the lines of the details and has no glyph to look for. The failure message
  // gives the character's code in hex.
  for (char32_t c : gridCharacters(texts))
    if (c != U'\n') {
      EXPECT_NE(gridGlyphRows(c), nullptr) << "U+" << std::hex << uint32_t{c};
    }
}

// Without a register the marks alone tell saved from fresh, and the
// picture says why no copy is named.
TEST_F(MonthOverviewTest, WithoutARegisterTheMarksAloneTell) {
  writeValidStation();
  // A plain file takes the name of the folder that TALVERO.DB lies in, so the register cannot be
  // opened or created there.
  tmp.write("c/STATION/ARCHIVE", "a file where the register's folder would be");
  reg::FileFact saved = put(true, "0403011A.RE1", "saved before any register");
  put(true, "0403011A.ED1", "fresh");
  // The mark is the one difference in treatment between the two files, so it alone has to account
  // for their different states below.
  mark(true, saved);
  auto form = createForm();
  form->WorkMonth = plat::encodeDate(2004, 3, 1);
  const plat::GridReport picture = MonthOverviewPicture(*form);
  ASSERT_FALSE(picture.summary.empty());
  // Searching backwards from position 0 can match only at the start, so this tests that the line
  // begins with the text, whatever reason follows.
  EXPECT_EQ(picture.summary[0].rfind("Реестр копий недоступен", 0), 0u) << picture.summary[0];
  // An ASSERT, because the cells below are read by index: column 0 is RE1, column 1 is ED1, and
  // row 0 is day 1.
  ASSERT_EQ(picture.columns, (std::vector<std::string>{"RE1", "ED1"}));
  EXPECT_EQ(picture.rows[0].cells[0].state, overview::stateIndex(FileState::SavedOnDisk));
  EXPECT_EQ(picture.rows[0].cells[1].state, overview::stateIndex(FileState::Fresh));
}

// Restores as the pure value takes them: a file put back shows restored
// until a newer copy is made; one refused as damaged shows damaged.
TEST(MonthOverviewValue, RestoredAndRefusedFiles) {
  // Filled by hand, with no station, form or register behind it, so this test covers buildOverview
  // by itself.
  overview::OverviewSources sources;
  sources.month = kMonth;
  const reg::FileFact back{"0403051A.RE1", 10, 0x2A00, 7, 99};
  // Takes size, time and digest from the same fact as the copy below, so the file on the station
  // agrees with what the copy holds.
  sources.station.push_back({reg::Group::Results, back.name, back.size, back.dosTime, overview::Mark::Holds, back.digest});
  reg::CopyRecord copy;
  copy.id = 1;
  copy.facts.month = kMonth;
  copy.facts.kind = reg::CopyKind::ArchiveCopy;
  copy.facts.verifiedAt = at(1, 8);
  // The second file is in the copy but not on the station; the overview must still list it.
  copy.facts.files = {back, {"0403052A.RE1", 11, 0x2A00, 8, std::nullopt}};
  sources.copies = {copy};
  // Both attempts are dated 2 April 08:00. The flag tells a file put back from one refused, and
  // the refusal carries its reason.
  sources.restores = {{reg::Group::Results, back.name, at(2, 8), true, "PKBACK# 001", ""},
                      {reg::Group::Results, "0403052A.RE1", at(2, 8), false, "PKBACK# 001", "CRC не совпадает"}};
  struct Case {
    const char* what;
    int64_t copiedAt;
    FileState back, refused;
  };
  // The copy is dated a day before the restore, then a day after it. The newer copy turns the
  // restored file into one kept in the archive, but does not clear the refused file, which stays
  // damaged in both cases.
  const Case cases[] = {
      {"restored after its copy was made", at(1, 8), FileState::Restored, FileState::Damaged},
      {"copied again since", at(3, 8), FileState::InArchive, FileState::Damaged},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Nothing but the copy's date changes between the cases, so a different state can come from
    // the order of copy and restore alone.
    sources.copies[0].facts.verifiedAt = c.copiedAt;
    const overview::MonthOverview month = overview::buildOverview(sources);
    ASSERT_EQ(month.files.size(), 2u);
    EXPECT_EQ(month.files[0].name, back.name);
    EXPECT_EQ(month.files[0].state, c.back);
    EXPECT_EQ(month.files[1].state, c.refused);
    // Read from the name 0403051A.RE1: after 0403 come the day 05 and the sounding 1A.
    EXPECT_EQ(month.files[0].day, 5);
    EXPECT_EQ(month.files[0].sounding, "1A");
  }
}

}  // namespace
