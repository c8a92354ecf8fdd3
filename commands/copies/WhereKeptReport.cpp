/*
 * Turns records of the register into tables whose cells are all finished text. The helpers in the
 * unnamed namespace word one value each (a time, a kind, an outcome), and the table functions
 * place those words under their column headings, row by row, in the order the records arrive;
 * nothing is sorted here. whereKeptReport joins the copies, deletions and media into one report,
 * while the two restore tables are built apart from it. A value the register lacks becomes a
 * phrase or an empty cell, so a row keeps its full number of columns.
 */
#include "commands/copies/WhereKeptReport.h"

#include <cstdio>

#include "commands/check/CheckTexts.h"
#include "platform/DateTime.h"
#include "platform/VolumeSerial.h"

namespace wherekept {
namespace {

// Times sort as text in this form, as a sortable column needs.
std::string timeText(int64_t seconds) {
  return plat::formatDateTime("yyyy-mm-dd hh:nn", reg::dateTimeOf(seconds));
}

// A month key holds year and month in one number: 200403 gives 200403 / 100 = 2004 and 200403 %
// 100 = 3, so "2004-03". The zero padding keeps such texts in calendar order when compared as
// text.
std::string monthText(reg::MonthKey month) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d", static_cast<int>(month / 100), static_cast<int>(month % 100));
  return text;
}

std::string kindText(reg::CopyKind kind, int32_t volume, size_t volumes) {
  std::string text = checktexts::kindAloneText(kind);
  // The volume is named only for a set whose volume count is known; a caller with no volume to
  // name passes 0 and gets the kind alone.
  if (kind == reg::CopyKind::VolumeSet && volumes != 0)
    text += ", том " + std::to_string(volume) + " из " + std::to_string(volumes);
  return text;
}

// What the last check found of a medium (masculine: "носитель"; a copy's
// words are the check's own): never checked, then by reg::Outcome.
std::string mediumOutcomeText(const std::optional<reg::Outcome>& outcome) {
  // The outcome's numeric value is the index, so these words must stay in the order of
  // reg::Outcome, and an outcome added there needs its word here, or the read runs past the array.
  constexpr const char* kOutcomes[] = {"цел", "повреждён", "не найден"};
  return outcome ? kOutcomes[static_cast<int>(*outcome)] : "не проверялся";
}

// Removal is tested first, so it hides the result of any earlier check.
std::string copyOutcomeText(const reg::CopyRecord& copy) {
  // An archive deleted where it was packed is checked no more.
  if (copy.removedAt) return "удалена со станции " + timeText(*copy.removedAt);
  return checktexts::lastOutcomeText(copy);
}

std::string optionalTimeText(const std::optional<int64_t>& seconds) { return seconds ? timeText(*seconds) : ""; }

}  // namespace

std::string mediumText(const reg::Medium& medium) {
  std::string text = medium.label.empty() ? "без метки" : medium.label;
  if (medium.serial) text += " (" + plat::formatVolumeSerial(*medium.serial) + ")";
  return text;
}

plat::ReportTable copiesTable(const std::vector<reg::CopyRecord>& copies) {
  plat::ReportTable table{"Копии",
                          {"Носитель", "Путь", "Вид", "Группа", "Файлов", "Подтверждена", "Проверена", "Итог проверки"},
                          {}};
  for (const reg::CopyRecord& copy : copies) {
    const reg::CopyFacts& f = copy.facts;
    // One row per volume: medium, path and volume number differ, while the file count, times and
    // outcome are those of the whole copy and repeat in each of its rows.
    const auto row = [&](const std::string& medium, const std::string& path, int32_t volume) {
      table.rows.push_back({medium, path, kindText(f.kind, volume, f.volumes.size()), checktexts::groupText(f.group),
                            std::to_string(f.files.size()), timeText(f.verifiedAt),
                            optionalTimeText(copy.lastCheckedAt), copyOutcomeText(copy)});
    };
    // Without this row a copy with no volumes would vanish from the table. The 1 is not shown,
    // since kindText leaves the number out when the count is 0.
    if (f.volumes.empty()) row("", "", 1);  // the register knows no medium of it
    for (const reg::Volume& v : f.volumes) row(mediumText(v.medium), v.path, v.number);
  }
  return table;
}

plat::ReportTable deletionsTable(const std::vector<reg::DeletionFacts>& deletions) {
  plat::ReportTable table{"Удаления", {"Удалено", "Команда", "Группа", "Файлов", "Без подтверждённой копии"}, {}};
  for (const reg::DeletionFacts& d : deletions) {
    // Counts the files whose list of vouching copies is empty. Of 5 files with 2 such lists the
    // row shows "5" and "2".
    size_t unvouched = 0;
    for (const reg::DeletedFile& file : d.files)
      if (file.vouchingCopies.empty()) ++unvouched;
    table.rows.push_back({timeText(d.deletedAt), d.command, checktexts::groupText(d.group), std::to_string(d.files.size()),
                          std::to_string(unvouched)});
  }
  return table;
}

// The kind is asked for with volume 0 of 0, so a restore from a volume set names the set without a
// volume number.
plat::ReportTable restoresTable(const std::vector<reg::RestoreFacts>& restores) {
  plat::ReportTable table{
      "Восстановления", {"Восстановлено", "Группа", "Откуда", "Носитель", "Путь", "Куда", "Файлов", "Прервано"}, {}};
  for (const reg::RestoreFacts& r : restores) {
    // A source the register did not know is said so: it became a copy only then.
    const std::string from = kindText(r.kind, 0, 0) + (r.copyId ? "" : " (нет в реестре)");
    table.rows.push_back({timeText(r.restoredAt), checktexts::groupText(r.group), from, mediumText(r.medium), r.path,
                          r.destination, std::to_string(r.files.size()), r.cancelled ? "прервано" : ""});
  }
  return table;
}

plat::ReportTable restoredFilesTable(const reg::RestoreFacts& restore) {
  plat::ReportTable table{"Файлы восстановления", {"Файл", "Итог", "Причина"}, {}};
  for (const reg::RestoredFile& f : restore.files) {
    // The recorded reason is shown by default; only a restored file that was placed under another
    // name has it replaced, by that name.
    std::string outcome, why = f.reason;
    switch (f.outcome) {
      case reg::RestoreOutcome::Restored:
        outcome = "восстановлен";
        if (!f.placedAs.empty()) why = "рядом с прежним, как " + f.placedAs;
        break;
      case reg::RestoreOutcome::Identical: outcome = "уже был на месте"; break;
      case reg::RestoreOutcome::Kept: outcome = "оставлен прежний файл"; break;
      case reg::RestoreOutcome::Failed: outcome = "не восстановлен"; break;
    }
    table.rows.push_back({f.file.name, outcome, why});
  }
  return table;
}

plat::ReportTable mediaTable(const std::vector<reg::MediumRecord>& media) {
  plat::ReportTable table{"Носители", {"Носитель", "Копий", "Месяцы", "Последняя копия", "Проверен", "Итог проверки"}, {}};
  for (const reg::MediumRecord& m : media) {
    std::string months;
    for (reg::MonthKey month : m.months) months += (months.empty() ? "" : ", ") + monthText(month);
    table.rows.push_back({mediumText(m.medium), std::to_string(m.copies), months, timeText(m.lastVerifiedAt),
                          optionalTimeText(m.lastCheckedAt), mediumOutcomeText(m.lastOutcome)});
  }
  return table;
}

plat::Report whereKeptReport(reg::MonthKey month, const std::vector<reg::CopyRecord>& copies,
                             const std::vector<reg::DeletionFacts>& deletions,
                             const std::vector<reg::MediumRecord>& media) {
  // The title needs a full date, so the month's first day stands for it: 200403 becomes 1 March
  // 2004, of which only month and year are printed.
  const plat::TDateTime first = plat::encodeDate(month / 100, month % 100, 1);
  return {"Где хранится: " + plat::formatDateTime("mmmm yyyy", first),
          {copiesTable(copies), deletionsTable(deletions), mediaTable(media)}};
}

}  // namespace wherekept
