/*
 * Builds the Russian wording for a month's copies: small functions turn a copy's group, kind,
 * outcome and disks into fragments, and listing() and findings() join these into whole messages.
 * Lines inside a message are parted by a bare "\r". The functions keep no state of their own, so
 * they can be called in any order.
 */
#include "commands/check/CheckTexts.h"

#include "commands/check/VolumeReadBack.h"
#include "platform/DateTime.h"
#include "platform/WinPath.h"

namespace checktexts {

namespace {

// How many names counted() spells out before it ends the list with "…".
constexpr size_t kNamed = 5;

// Both texts are string literals, so the pointers that kindText() and kindAloneText() hand out
// stay valid for the whole run.
struct KindWords {
  reg::CopyKind kind;
  const char* beforePath;
  const char* alone;
};
constexpr KindWords kKinds[] = {
    {reg::CopyKind::SavedFolder, "папка", "папка на диске"},
    {reg::CopyKind::MonthArchive, "архив", "архив"},
    {reg::CopyKind::ArchiveCopy, "копия архива", "копия архива"},
    {reg::CopyKind::VolumeSet, "многотомный архив", "многотомный архив"},
};

// A kind without a row in kKinds gets the words of the first row, so a new CopyKind needs its own
// row or it is called "папка".
const KindWords& kindWords(reg::CopyKind kind) {
  for (const KindWords& words : kKinds)
    if (words.kind == kind) return words;
  return kKinds[0];
}

}  // namespace

const char* groupText(reg::Group group) { return group == reg::Group::Results ? "результаты" : "\"сырые\" данные"; }

const char* kindText(reg::CopyKind kind) { return kindWords(kind).beforePath; }

const char* kindAloneText(reg::CopyKind kind) { return kindWords(kind).alone; }

const char* outcomeText(reg::Outcome outcome) {
  switch (outcome) {
    case reg::Outcome::Intact: return "цела";
    case reg::Outcome::Damaged: return "повреждена";
    case reg::Outcome::Missing: return "не найдена";
  }
  // Reached only by a value outside the three cases; an empty text keeps the function defined for
  // it.
  return "";
}

const char* lastOutcomeText(const reg::CopyRecord& copy) {
  return copy.lastOutcome ? outcomeText(*copy.lastOutcome) : "не проверялась";
}

std::string diskName(const reg::Medium& medium) {
  return medium.label.empty() ? "диск без метки" : "диск «" + medium.label + "»";
}

std::string diskWhere(const reg::Medium& medium) {
  return medium.label.empty() ? "диске без метки" : "диске «" + medium.label + "»";
}

// Starts with a space because listing() appends it straight after the path.
std::string mediaText(const reg::CopyRecord& copy) {
  if (copy.facts.kind == reg::CopyKind::MonthArchive) return {};
  // Points into `copy` and keeps the order of first appearance: volumes on disks 001, 002, 001
  // give " на дисках «001», «002»".
  std::vector<const reg::Medium*> disks;
  for (const reg::Volume& volume : copy.facts.volumes) {
    bool known = false;
    for (const reg::Medium* d : disks) known = known || *d == volume.medium;
    if (!known) disks.push_back(&volume.medium);
  }
  if (disks.empty()) return {};
  if (disks.size() == 1) return " на " + diskWhere(*disks.front());
  std::string text = " на дисках ";
  for (size_t i = 0; i < disks.size(); ++i)
    text += (i ? ", " : "") + (disks[i]->label.empty() ? std::string("без метки") : "«" + disks[i]->label + "»");
  return text;
}

// A set is named by the path of its first volume; a copy without volumes ends in an empty path.
std::string copyName(const reg::CopyRecord& copy) {
  const std::string path = copy.facts.volumes.empty() ? std::string() : copy.facts.volumes.front().path;
  return std::string(groupText(copy.facts.group)) + ": " + kindText(copy.facts.kind) + " " + path;
}

std::string volumeHolds(const reg::CopyRecord& copy, const reg::Volume& volume) {
  if (copy.facts.kind == reg::CopyKind::SavedFolder) return "папка " + volume.path;
  std::string text = "архив " + plat::extractFileName(volume.path);
  // A set of a single volume gets no "том" part; the total is the number of volumes recorded for
  // the copy.
  if (copy.facts.kind == reg::CopyKind::VolumeSet && copy.facts.volumes.size() > 1)
    text += ", том " + std::to_string(volume.number) + " из " + std::to_string(copy.facts.volumes.size());
  return text;
}

std::string listing(plat::TDateTime month, const std::vector<reg::CopyRecord>& copies, size_t superseded,
                    size_t removed) {
  std::string text = "Копии за " + plat::formatDateTime("mmmm-yyyy", month) + " в реестре: " +
                     std::to_string(copies.size());
  int n = 0;
  for (const reg::CopyRecord& copy : copies) {
    text += "\r" + std::to_string(++n) + ". " + copyName(copy) + mediaText(copy) +
            ", файлов: " + std::to_string(copy.facts.files.size()) + "; ";
    text += copy.lastOutcome ? std::string("последняя проверка: ") + outcomeText(*copy.lastOutcome) : "не проверялась";
  }
  // A zero count adds no line, here and for the removed archives.
  if (superseded > 0)
    text += "\rПрежних копий, записанных поверх (не проверяются): " + std::to_string(superseded);
  if (removed > 0) text += "\rПромежуточных архивов, удалённых со станции (не проверяются): " + std::to_string(removed);
  return text + "\r\rПроверить их?";
}

std::string counted(const std::vector<std::string>& names) {
  std::string listed;
  // The loop runs one step past kNamed to add the "…": seven names a to g give "7 (a, b, c, d, e,
  // …)", five give no "…". An empty list would give "0 ()", so the callers test for that first.
  for (size_t i = 0; i < names.size() && i <= kNamed; ++i) listed += (i ? ", " : "") + (i < kNamed ? names[i] : "…");
  return std::to_string(names.size()) + " (" + listed + ")";
}

std::string findings(const std::vector<CopyCheck>& checks) {
  std::string text;
  for (const CopyCheck& check : checks) {
    if (!text.empty()) text += "\r";
    text += copyName(check.copy) + ": ";
    // Has to come before outcome(), which returns Intact when there are no findings: an unchecked
    // copy would otherwise be reported as "цела".
    if (!check.decided()) {
      text += "не проверена: диск не вставлен";
      continue;
    }
    text += outcomeText(check.outcome());
    const auto damaged = check.named(reg::Outcome::Damaged);
    const auto missing = check.named(reg::Outcome::Missing);
    if (!damaged.empty()) text += "; повреждены: " + counted(damaged);
    if (!missing.empty()) text += "; нет на диске: " + counted(missing);
    // Tells the operator that the outcome above covers only the volumes that were read.
    if (!check.skippedVolumes.empty()) text += "; тома, не вставленные в дисковод, не проверены";
  }
  return text;
}

// The text states that these files have no other verified copy, so only names for which that holds
// may be passed in.
std::string withdrawn(const std::vector<std::string>& names) {
  if (names.empty()) return {};
  return "Сняты отметки о сохранении: " + counted(names) +
         ".\rДругих проверенных копий у этих файлов нет: при удалении они будут считаться новыми.";
}

std::string decayed(const std::vector<std::string>& names) {
  if (names.empty()) return {};
  return "Файл изменился, а время записи прежнее: возможно, он повреждён: " + counted(names) + ".";
}

}  // namespace checktexts
