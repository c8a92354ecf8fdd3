// "Где хранится…" as tables: the register's records of a month and of the
// station's media turned into the rows the window and `talvero-zip
// register` show.
#include "commands/copies/WhereKeptReport.h"

#include <gtest/gtest.h>

#include "platform/DateTime.h"

namespace {

using Rows = std::vector<std::vector<std::string>>;

// Seconds of the station's clock at that day and minute.
int64_t at(int month, int day, int hour, int minute) {
  // The year is fixed at 2004 and the seconds at zero, so at(4, 2, 10, 5) is the moment the tables
  // print as "2004-04-02 10:05".
  return reg::secondsOf(plat::encodeDateTime({2004, month, day, hour, minute, 0, 0}));
}

// A serial of std::nullopt stands for a disk whose serial is not known, and the table then shows
// the label alone. With a serial, the two halves are printed in hex: 0x1A2B3C4D becomes
// "(1A2B-3C4D)". The last two fields of the volume stay empty, as no row here depends on them.
reg::Volume volume(int32_t number, std::string label, std::optional<uint32_t> serial, std::string path) {
  return {number, reg::Medium{std::move(label), serial}, std::move(path), std::nullopt, std::nullopt};
}

// Leaving out both checkedAt and outcome makes a copy that was never checked; its row then has an
// empty check date and "не проверялась".
reg::CopyRecord copy(reg::Group group, reg::CopyKind kind, std::vector<reg::Volume> volumes, size_t files,
                     std::optional<int64_t> checkedAt = {}, std::optional<reg::Outcome> outcome = {}) {
  reg::CopyRecord r;
  r.facts.month = 200403;
  r.facts.group = group;
  r.facts.kind = kind;
  // Fixed for every copy, so that all the expected rows can share the one string `verified`.
  r.facts.verifiedAt = at(4, 2, 10, 5);
  r.facts.volumes = std::move(volumes);
  // Default-made entries are enough, because the table shows only how many files there are: 264
  // entries give the cell "264".
  r.facts.files.resize(files);
  r.lastCheckedAt = checkedAt;
  r.lastOutcome = outcome;
  return r;
}

// One copy can need several rows, one for each of its volumes, so the expectation is a list of
// rows and not a single row.
struct CopyCase {
  const char* what;
  reg::CopyRecord copy;
  Rows rows;
};

TEST(WhereKeptReport, EachVolumeOfEachCopyIsARow) {
  using reg::CopyKind;
  using reg::Group;
  // The printed form of the moment that copy() puts into verifiedAt; the two have to change
  // together.
  const std::string verified = "2004-04-02 10:05";
  const CopyCase cases[] = {
      {"a month folder on a diskette, checked intact",
       copy(Group::Results, CopyKind::SavedFolder, {volume(1, "27612-0403", 0x1A2B3C4Du, "A:\\RESULT\\0403\\")}, 264,
            at(6, 1, 9, 0), reg::Outcome::Intact),
       {{"27612-0403 (1A2B-3C4D)", "A:\\RESULT\\0403\\", "папка на диске", "результаты", "264", verified,
         "2004-06-01 09:00", "цела"}}},
      {"a set over two disks, never checked",
       copy(Group::Raw, CopyKind::VolumeSet,
            {volume(1, "PKBACK# 001", 0x00000001u, "A:\\200403RAW.ZIP"), volume(2, "PKBACK# 002", std::nullopt, "A:\\200403RAW.ZIP")},
            31),
       {{"PKBACK# 001 (0000-0001)", "A:\\200403RAW.ZIP", "многотомный архив, том 1 из 2", "\"сырые\" данные", "31",
         verified, "", "не проверялась"},
        {"PKBACK# 002", "A:\\200403RAW.ZIP", "многотомный архив, том 2 из 2", "\"сырые\" данные", "31", verified, "",
         "не проверялась"}}},
      {"an archive copy found damaged, on a disk without a label",
       copy(Group::Results, CopyKind::ArchiveCopy, {volume(1, "", 0xFFFF0000u, "A:\\200403RES.ZIP")}, 264,
            at(5, 3, 14, 30), reg::Outcome::Damaged),
       {{"без метки (FFFF-0000)", "A:\\200403RES.ZIP", "копия архива", "результаты", "264", verified,
         "2004-05-03 14:30", "повреждена"}}},
      {"the month's archive, gone at its last check",
       copy(Group::Results, CopyKind::MonthArchive, {volume(1, "STATION", std::nullopt, "C:\\ARCHIVE\\200403RES.ZIP")},
            0, at(5, 3, 14, 31), reg::Outcome::Missing),
       {{"STATION", "C:\\ARCHIVE\\200403RES.ZIP", "архив", "результаты", "0", verified, "2004-05-03 14:31",
         "не найдена"}}},
      {"the month's archive deleted where it was packed: said so, whatever its last check",
       [] {
         // A lambda builds this record because copy() has no argument for removedAt. The last
         // check said intact, yet the state column must tell of the removal, while the check's
         // date stays in its own column.
         reg::CopyRecord r = copy(Group::Raw, CopyKind::MonthArchive, {volume(1, "", std::nullopt, "C:\\ARCHIVE\\200403RAW.ZIP")},
                                  31, at(5, 3, 14, 31), reg::Outcome::Intact);
         r.removedAt = at(5, 4, 8, 0);
         return r;
       }(),
       {{"без метки", "C:\\ARCHIVE\\200403RAW.ZIP", "архив", "\"сырые\" данные", "31", verified, "2004-05-03 14:31",
         "удалена со станции 2004-05-04 08:00"}}},
  };
  // Collected over the loop to build one table from all the copies at the end: the same rows must
  // come out, in the order the copies were given.
  std::vector<reg::CopyRecord> all;
  Rows allRows;
  for (const CopyCase& c : cases) {
    SCOPED_TRACE(c.what);
    const plat::ReportTable table = wherekept::copiesTable({c.copy});
    EXPECT_EQ(table.rows, c.rows);
    // The column names are not compared in this test, so this at least holds every row to the
    // width of the header.
    for (const auto& row : table.rows) EXPECT_EQ(row.size(), table.columns.size());
    all.push_back(c.copy);
    allRows.insert(allRows.end(), c.rows.begin(), c.rows.end());
  }
  // Together, in the register's order.
  EXPECT_EQ(wherekept::copiesTable(all).rows, allRows);
}

TEST(WhereKeptReport, DeletionsCountTheFilesNoCopyVouchedFor) {
  // The same fact serves all three entries of the first deletion, so the expected "3" counts
  // entries and not different names.
  const reg::FileFact file{"04030101.CR1", 1200, 0, 0, std::nullopt};
  // The list beside each file holds the ids of the copies that vouched for it. Of {1, 2}, {} and
  // {3} one is empty, hence 3 files and 1 without a confirmed copy. The second deletion has no
  // files and must still get a row, with zeros.
  const std::vector<reg::DeletionFacts> deletions = {
      {200403, reg::Group::Raw, "Удаление \"сырых\" данных", at(7, 1, 8, 15), {{file, {1, 2}}, {file, {}}, {file, {3}}}, {}},
      {200403, reg::Group::Results, "Удаление файлов ПО ВЕРГА", at(6, 30, 17, 0), {}, {}},
  };
  const plat::ReportTable table = wherekept::deletionsTable(deletions);
  EXPECT_EQ(table.columns,
            (std::vector<std::string>{"Удалено", "Команда", "Группа", "Файлов", "Без подтверждённой копии"}));
  EXPECT_EQ(table.rows, (Rows{{"2004-07-01 08:15", "Удаление \"сырых\" данных", "\"сырые\" данные", "3", "1"},
                              {"2004-06-30 17:00", "Удаление файлов ПО ВЕРГА", "результаты", "0", "0"}}));
}

TEST(WhereKeptReport, MediaKeepTheRegistersOrderNeverCheckedFirst) {
  // The records are given in the order expected back: DISK9, never checked, then DISK7 and DISK8
  // by the date of their check. Sorting by label would put DISK9 last and fail the test.
  std::vector<reg::MediumRecord> media(3);
  media[0] = {reg::Medium{"DISK9", std::nullopt}, 1, at(4, 2, 10, 5), std::nullopt, std::nullopt, {200403}};
  // The serial has zeros in front of its digits to show that they are kept: 0x0A0B0C0D prints as
  // "0A0B-0C0D". Three months also show how the list is joined.
  media[1] = {reg::Medium{"DISK7", 0x0A0B0C0Du}, 3, at(5, 2, 10, 5), at(5, 20, 12, 0), reg::Outcome::Damaged,
              {200403, 200404, 200405}};
  media[2] = {reg::Medium{"DISK8", std::nullopt}, 1, at(5, 2, 11, 0), at(6, 20, 12, 0), reg::Outcome::Intact, {200404}};
  const plat::ReportTable table = wherekept::mediaTable(media);
  EXPECT_EQ(table.columns, (std::vector<std::string>{"Носитель", "Копий", "Месяцы", "Последняя копия", "Проверен",
                                                     "Итог проверки"}));
  EXPECT_EQ(table.rows,
            (Rows{{"DISK9", "1", "2004-03", "2004-04-02 10:05", "", "не проверялся"},
                  {"DISK7 (0A0B-0C0D)", "3", "2004-03, 2004-04, 2004-05", "2004-05-02 10:05", "2004-05-20 12:00",
                   "повреждён"},
                  {"DISK8", "1", "2004-04", "2004-05-02 11:00", "2004-06-20 12:00", "цел"}}));
}

TEST(WhereKeptReport, TheWindowNamesTheMonthAndHoldsThreeTables) {
  // With nothing recorded the report must still hold its three tables, in this order and with no
  // rows.
  const plat::Report report = wherekept::whereKeptReport(200403, {}, {}, {});
  EXPECT_EQ(report.caption, "Где хранится: Март 2004");
  ASSERT_EQ(report.tables.size(), 3u);
  EXPECT_EQ(report.tables[0].caption, "Копии");
  EXPECT_EQ(report.tables[1].caption, "Удаления");
  EXPECT_EQ(report.tables[2].caption, "Носители");
  for (const auto& table : report.tables) EXPECT_TRUE(table.rows.empty());
}

}  // namespace
