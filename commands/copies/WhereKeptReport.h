// "Где хранится…" as tables of text: the month's copies (one row per
// volume), its deletions, and the station's media, the one checked longest
// ago first. Pure functions of the register's records, shared by the menu
// command's window and `talvero-zip register`.
#pragma once

#include <string>
#include <vector>

#include "platform/Report.h"
#include "register/RegisterFacts.h"

namespace wherekept {

/// A medium as the operator tells it: its label ("без метки" when it has
/// none) and, when known, its serial number as Windows shows it
/// ("DISK7 (1A2B-3C4D)").
std::string mediumText(const reg::Medium& medium);

/// Носитель, Путь, Вид, Группа, Файлов, Подтверждена, Проверена, Итог
/// проверки: a row per volume of each copy, in the copies' order.
plat::ReportTable copiesTable(const std::vector<reg::CopyRecord>& copies);

/// Удалено, Команда, Группа, Файлов, Без подтверждённой копии.
plat::ReportTable deletionsTable(const std::vector<reg::DeletionFacts>& deletions);

/// Восстановлено, Группа, Откуда, Носитель, Путь, Куда, Файлов, Прервано:
/// a row per restore, in the order given (the register's: newest first).
plat::ReportTable restoresTable(const std::vector<reg::RestoreFacts>& restores);

/// Файл, Итог, Причина: a row per file of one restore (the reason of a
/// file not restored, or the name a copy took beside a differing file).
plat::ReportTable restoredFilesTable(const reg::RestoreFacts& restore);

/// Носитель, Копий, Месяцы, Последняя копия, Проверен, Итог проверки: in
/// the order given (the register's: never checked first, then the oldest
/// check).
plat::ReportTable mediaTable(const std::vector<reg::MediumRecord>& media);

/// The window of the command: the month's copies and deletions, and the
/// station's media.
plat::Report whereKeptReport(reg::MonthKey month, const std::vector<reg::CopyRecord>& copies,
                             const std::vector<reg::DeletionFacts>& deletions,
                             const std::vector<reg::MediumRecord>& media);

}  // namespace wherekept
