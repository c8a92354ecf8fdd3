/*
 * Leads the operator through restoring one month: which groups, into which root, then for each
 * group a source, the restore itself, the saved marks and the register's records. Each group's
 * results are gathered in a Restored, and one closing box reports them all. Cancelling before a
 * source is chosen ends the command with nothing restored; cancelling later stops the loop, and
 * the groups already handled are still reported.
 */
#include "commands/restore/MonthRestore.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "app/frmBack.h"
#include "commands/check/CheckTexts.h"
#include "commands/register/RegisterSession.h"
#include "commands/register/VerifiedCopies.h"
#include "commands/restore/ExistingFileQuestion.h"
#include "commands/restore/GroupRestore.h"
#include "commands/restore/RestoreProgress.h"
#include "commands/restore/RestoreSource.h"
#include "commands/restore/RestoreTexts.h"
#include "commands/restore/RestoredMarks.h"
#include "monthdata/MonthPaths.h"
#include "platform/DateTime.h"
#include "platform/Ports.h"
#include "platform/WinPath.h"
#include "zip/DriveUtils.h"

namespace {

using restoretexts::counted;
using restoretexts::kCaption;

struct Restored {
  reg::Group group;
  RestoreSource source;
  std::string folder;  // where its files went
  GroupRestore restore;
  // Stays empty when the files went to another folder than the station's own; the report then says
  // nothing of marks.
  MarkOutcome marks;
};

// The result is false for No and for Cancel alike, so callers must look at cancelled. It is set
// here but not cleared, and has to start as false.
bool yes(TBackFrm& w, const std::string& text, bool& cancelled) {
  const int answer = w.AskAndLog(text, kCaption, plat::MB_YESNOCANCEL | plat::MB_ICONQUESTION);
  if (answer != plat::IDYES && answer != plat::IDNO) cancelled = true;
  return answer == plat::IDYES;
}

// The workstation root (the month's own folders), or another folder the
// operator names, that takes the month's folders below it; "" when the
// operator cancelled.
std::string chooseRoot(TBackFrm& w, plat::TDateTime month, const std::vector<reg::Group>& groups) {
  std::vector<std::string> folders;
  for (const reg::Group g : groups) folders.push_back(RootDir + MonthFolder(g == reg::Group::Results, month));
  bool cancelled = false;
  if (yes(w, restoretexts::askMonthFolders(folders), cancelled)) return RootDir;
  if (cancelled) return {};
  // Only a suggestion in the input box, which the operator may overwrite.
  std::string typed = RootDir + "RESTORE\\";
  if (!plat::ui().inputQuery(kCaption, restoretexts::askOtherFolder(), typed)) return {};
  // A relative answer becomes a full path. The closing backslash is needed because the month
  // folder is appended to the root by plain concatenation.
  return plat::includeTrailingBackslash(plat::fs().expandFileName(typed));
}

std::string sourceText(const RestoreSource& source) {
  if (source.copy) return checktexts::copyName(*source.copy) + checktexts::mediaText(*source.copy);
  std::string what = source.kind == reg::CopyKind::SavedFolder ? "папка " : "архив ";
  return what + source.path + " на " + checktexts::diskWhere(source.medium) + " (нет в реестре)";
}

// Gives the names with one outcome, sorted. A failed file carries its reason, and one put beside
// an existing file also shows the name it was given.
std::vector<std::string> named(const GroupRestore& restore, reg::RestoreOutcome outcome) {
  std::vector<std::string> names;
  for (const RestoredPlace& p : restore.files) {
    if (p.fact.outcome != outcome) continue;
    if (outcome == reg::RestoreOutcome::Failed)
      names.push_back(restoretexts::namedWithReason(p.fact.file.name, p.fact.reason));
    else if (!p.fact.placedAs.empty())
      names.push_back(p.fact.file.name + " как " + p.fact.placedAs);
    else
      names.push_back(p.fact.file.name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// One failed file, one unmarked file or an unreadable source is enough to count. Files the
// operator chose to keep do not, nor does a cancel.
bool wentWrong(const Restored& r) {
  return !r.restore.unreadable.empty() || !named(r.restore, reg::RestoreOutcome::Failed).empty() ||
         !r.marks.unmarked.empty();
}

std::string report(const Restored& r, plat::TDateTime month) {
  std::string text = std::string(restoretexts::groupTitle(r.group)) + " за " +
                     plat::formatDateTime("mmmm-yyyy", month) + " из: " + sourceText(r.source) + "\rв папку " +
                     r.folder;
  // Failures noted before the archive broke off are not listed; the reading error stands for the
  // whole group.
  if (!r.restore.unreadable.empty()) return text + "\rАрхив не прочитан: " + r.restore.unreadable;
  struct Line {
    reg::RestoreOutcome outcome;
    const char* what;
  } lines[] = {{reg::RestoreOutcome::Restored, "восстановлены"},
               {reg::RestoreOutcome::Identical, "уже были на месте (такие же)"},
               {reg::RestoreOutcome::Kept, "оставлены прежние файлы, копии не восстановлены"},
               {reg::RestoreOutcome::Failed, "НЕ восстановлены"}};
  bool any = false;
  for (const Line& line : lines) {
    const auto names = named(r.restore, line.outcome);
    if (names.empty()) continue;
    any = true;
    text += "\r" + std::string(line.what) + ": " + counted(names);
  }
  // None of the four outcomes had a file, so the report says so rather than ending after the
  // folder.
  if (!any) text += "\rфайлов за этот месяц в копии нет";
  if (r.restore.cancelled) text += "\rВосстановление прервано: остальные файлы не восстанавливались.";
  if (!r.marks.marked.empty()) text += "\rОтмечены как сохранённые: " + std::to_string(r.marks.marked.size());
  if (!r.marks.unmarked.empty()) text += "\rНе отмечены как сохранённые: " + counted(r.marks.unmarked);
  return text;
}

reg::RestoreFacts factsOf(const Restored& r, plat::TDateTime month) {
  reg::RestoreFacts facts;
  facts.month = copyfacts::monthKey(month);
  facts.group = r.group;
  facts.restoredAt = reg::secondsOf(plat::clock().now());
  // Left unset for a source the register did not know: its copy is only queued at this point and
  // has no id yet. Kind, medium and path still tell where the files came from.
  if (r.source.copy) facts.copyId = r.source.copy->id;
  facts.kind = r.source.kind;
  facts.medium = r.source.medium;
  facts.path = r.source.path;
  facts.destination = r.folder;
  facts.cancelled = r.restore.cancelled;
  for (const RestoredPlace& p : r.restore.files) facts.files.push_back(p.fact);
  return facts;
}

// A source the register did not know, read and verified now, is a copy
// from now on: of the files it was found to hold.
void recordSource(TBackFrm& w, const Restored& r, plat::TDateTime month) {
  reg::CopyFacts copy = copyfacts::verifiedNow(month, r.group == reg::Group::Results, r.source.kind);
  // Only a set has numbered disks, and a result below 1 is raised to 1; a folder or a single
  // archive is disk 1.
  const int32_t disk = r.source.kind == reg::CopyKind::VolumeSet ? std::max(SpanDiskNumber(r.source.path), 1) : 1;
  // The volume's own size and sum stay empty, since only the files in it were checked, not the
  // volume as a whole.
  copy.volumes.push_back({disk, r.source.medium, r.source.path, std::nullopt, std::nullopt});
  for (const RestoredPlace& p : r.restore.files) {
    // The copy may claim only files whose bytes were read from it. In a saved folder that includes
    // identical ones, because fromFolder reads the source file when its name is already taken in
    // the target.
    const bool read = p.fact.outcome == reg::RestoreOutcome::Restored ||
                      (p.fact.outcome == reg::RestoreOutcome::Identical && r.source.kind == reg::CopyKind::SavedFolder);
    if (read) copy.files.push_back(p.fact.file);
  }
  // A source from which nothing could be read is not recorded as a copy.
  if (!copy.files.empty()) w.CopyRegister().addCopy(std::move(copy));
}

}  // namespace

void restoreMonth(TBackFrm& w) {
  const plat::TDateTime month = w.WorkMonth;
  std::vector<reg::Group> groups;
  bool cancelled = false;
  // Each group is asked about separately, but a cancel at the second question also drops a Yes
  // given to the first.
  for (const reg::Group g : {reg::Group::Results, reg::Group::Raw}) {
    if (yes(w, restoretexts::askGroup(g, month), cancelled)) groups.push_back(g);
    if (cancelled) return;
  }
  if (groups.empty()) return;
  const std::string root = chooseRoot(w, month, groups);
  if (root.empty()) return;
  // Compared by path, so typing the station's own root into the other-folder box has the same
  // effect as choosing the month's folders.
  const bool ownFolders = plat::sameText(root, RootDir);

  // Without a register every source is one the operator points at.
  std::vector<reg::CopyRecord> copies;
  if (reg::Register* known = w.CopyRegister().get()) {
    auto listed = known->copiesOf(copyfacts::monthKey(month));
    // The records are moved into a local list, which stays usable even if a later failed write
    // closes the register.
    if (listed.ok()) copies = std::move(*listed);
  }

  std::vector<Restored> done;
  std::vector<reg::Group> notRestored;
  for (const reg::Group g : groups) {
    SourceChoice choice = chooseSource(w, month, g, copies);
    if (choice.cancelled) break;
    // No source without a cancel skips just this group: it is named in the report, and the next
    // one still gets its turn.
    if (!choice.source) {
      notRestored.push_back(g);
      continue;
    }
    Restored r{g, *choice.source, root + MonthFolder(g == reg::Group::Results, month), {}, {}};
    {
      // The progress window lives only in this block, so it is gone before the marks are set and
      // the report is shown.
      TRestoreProgress window;
      r.restore = restoreGroup(month, g, r.source, root, askAboutExisting(w),
                               [&window](const std::string& name, int64_t bytesDone, int64_t bytesTotal) {
                                 return window.Report(name, bytesDone, bytesTotal);
                               });
    }
    // An archive entry found identical was not read: only the register's
    // copy vouches for it.
    const bool identicalVouched = r.source.copy || r.source.kind == reg::CopyKind::SavedFolder;
    // The marks belong to the station's own month files, so copies restored elsewhere get none.
    if (ownFolders) r.marks = markRestored(r.restore, identicalVouched);
    // Queued ahead of the restore, so that the new copy is written first when the session flushes.
    if (!r.source.copy) recordSource(w, r, month);
    w.CopyRegister().addRestore(factsOf(r, month));
    // Read now because the next lines move r away. A cancelled restore is still recorded and
    // reported, but no further group is started.
    const bool stop = r.restore.cancelled;
    done.push_back(std::move(r));
    if (stop) break;
  }
  // Reached when the first choice of a source was cancelled: nothing was done, so there is nothing
  // to report.
  if (done.empty() && notRestored.empty()) return;

  std::string text;
  bool wrong = false;
  for (const Restored& r : done) {
    text += (text.empty() ? "" : "\r\r") + report(r, month);
    wrong = wrong || wentWrong(r);
  }
  // A group skipped for want of a source does not by itself make the command a failure or turn the
  // box into a warning.
  for (const reg::Group g : notRestored)
    text += (text.empty() ? "" : "\r\r") + std::string(restoretexts::groupTitle(g)) + " за " +
            plat::formatDateTime("mmmm-yyyy", month) + " не восстанавливались: копия не выбрана.";
  // Only raised here, so a failure noted earlier in the command is not wiped out by a clean
  // restore.
  if (wrong) w.CommandFailed = true;
  w.AskAndLog(text, kCaption, wrong ? plat::MB_ICONWARNING : plat::MB_ICONINFORMATION);
}
