/*
 * Builds the wording of the restore's questions and notes as plain strings; nothing is shown or
 * decided here. Callers pass the facts and put the result in a message box or an input prompt.
 * Lines are parted by "\r", and shared phrases about copies and media come from checktexts, so
 * that checking and restoring describe a copy alike.
 */
#include "commands/restore/RestoreTexts.h"

#include "commands/check/CheckTexts.h"
#include "platform/DateTime.h"
#include "platform/WinPath.h"

namespace restoretexts {

namespace {

std::string monthText(plat::TDateTime month) { return plat::formatDateTime("mmmm-yyyy", month); }

// Takes a packed DOS date and time, as ZIP entries hold it; a negative value stands for a time
// that could not be had and must not reach the conversion. In the format "nn" is minutes, as "mm"
// means the month.
std::string fileTime(int32_t packed) {
  if (packed < 0) return "время неизвестно";
  return plat::formatDateTime("dd.mm.yyyy hh:nn:ss", plat::fileDateToDateTime(packed));
}

}  // namespace

const char* groupText(reg::Group group) {
  return group == reg::Group::Results ? "результаты зондирования" : "\"сырые\" данные зондирования";
}

// The nominative, capitalised form for the start of a line; groupText gives the lower-case form
// that askGroup puts after its verb. A group other than Results reads as raw data in both.
const char* groupTitle(reg::Group group) {
  return group == reg::Group::Results ? "Результаты" : "\"Сырые\" данные";
}

std::string askGroup(reg::Group group, plat::TDateTime month) {
  return std::string("Восстановить ") + groupText(group) + " за " + monthText(month) + "?";
}

// One folder to a line; the closing line tells what No does, since the buttons cannot carry that.
std::string askMonthFolders(const std::vector<std::string>& folders) {
  std::string text = "Восстановить файлы в папки месяца?";
  for (const std::string& f : folders) text += "\r" + f;
  return text + "\r\rНет: в другую папку.";
}

std::string askOtherFolder() { return "Папка, в которую восстановить файлы (в ней будут папки месяца):"; }

// The number counts from 1 among the copies offered, so hidden and damaged ones do not appear in
// it: with three copies and one damaged, the first reads "1 из 2".
std::string offerCopy(reg::Group group, plat::TDateTime month, const reg::CopyRecord& copy, size_t number,
                      size_t count, const std::vector<std::string>& notOffered) {
  std::string text = std::string(groupTitle(group)) + " за " + monthText(month) + ": копия " +
                     std::to_string(number) + " из " + std::to_string(count) + " в реестре\r" +
                     checktexts::copyName(copy) + checktexts::mediaText(copy) + ", файлов: " +
                     std::to_string(copy.facts.files.size()) + "; ";
  // An empty lastOutcome means the copy was never checked, which is told apart from a check that
  // went well.
  text += copy.lastOutcome ? std::string("последняя проверка: ") + checktexts::outcomeText(*copy.lastOutcome)
                           : std::string("не проверялась");
  if (!notOffered.empty())
    text += "\rНе предлагаются копии, найденные повреждёнными при последней проверке: " + counted(notOffered);
  return text + "\r\rВосстановить из этой копии?\rНет: другая копия, архив или папка.";
}

// Meant for a group with damaged copies and no other to offer; the path prompt follows it, hence
// the closing request for another archive or folder.
std::string noneOffered(reg::Group group, plat::TDateTime month, const std::vector<std::string>& notOffered) {
  return std::string(groupTitle(group)) + " за " + monthText(month) +
         ": все копии в реестре найдены повреждёнными при последней проверке и не предлагаются: " +
         counted(notOffered) + ".\rУкажите другой архив или папку.";
}

// Asks for the last volume of a set because the restore starts from the catalogue, which lies
// there.
std::string askSourcePath(reg::Group group, plat::TDateTime month) {
  return std::string(groupTitle(group)) + " за " + monthText(month) +
         ": путь к архиву, к последнему тому многотомного архива или к папке с сохранёнными файлами:";
}

std::string sourceNotFound(const std::string& path) {
  return "Не найдено: " + path + "\rВставьте диск и укажите путь к архиву или папке ещё раз.";
}

std::string askReplace(const TExistingFile& existing) {
  // Size and Age describe the file in place, EntrySize and EntryDosTime the one in the copy. Equal
  // figures, say 2048 bytes and the same time on both sides, add a hint that the file in place may
  // be damaged, as the question is asked only when the contents differ.
  std::string text = "Файл " + existing.Path + " уже есть и отличается от копии:\rна месте: " +
                     std::to_string(existing.Size) + " байт, " + fileTime(existing.Age) + "\rв копии: " +
                     std::to_string(existing.EntrySize) + " байт, " + fileTime(existing.EntryDosTime);
  // Nobody who edits a file keeps its size and time stamp.
  if (existing.Size == existing.EntrySize && existing.Age == existing.EntryDosTime)
    text += "\rРазмер и время записи те же, а содержимое другое: возможно, файл на месте повреждён.";
  return text + "\r\rЗаменить файл копией?";
}

// Needs the facts read anew after the change, as the question repeats their sizes and times.
std::string askReplaceChanged(const TExistingFile& existing) {
  return "Пока был открыт вопрос, файл на месте изменился.\r" + askReplace(existing);
}

// Only the bare name is shown: the copy goes into the folder of the file already named in full.
std::string askKeepBoth(const TExistingFile& existing, const std::string& besideName) {
  return "Файл " + existing.Path + " остаётся на месте.\rВосстановить копию рядом с ним под именем " +
         plat::extractFileName(besideName) + "?";
}

// An empty reason gives the name alone, without empty brackets.
std::string namedWithReason(const std::string& name, const std::string& reason) {
  return reason.empty() ? name : name + " (" + reason + ")";
}

std::string counted(const std::vector<std::string>& names) { return checktexts::counted(names); }

}  // namespace restoretexts
