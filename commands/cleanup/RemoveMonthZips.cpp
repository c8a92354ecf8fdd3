// "Архив ZIP" of "Удалить": deletes a month's intermediate archives. An
// archive counts as saved when its attributes were cleared after its last
// write (by the copy to the removable disk or the multi-volume set); an
// archive written since draws the warning question before the last one.
// The archive that goes is the one checked; the register records it with
// the copies it was carried on to that hold its entries.

#include <string>
#include <vector>

#include "app/frmBack.h"
#include "commands/archive/MonthArchives.h"
#include "commands/cleanup/CleanupTexts.h"
#include "commands/register/DeletionRecord.h"
#include "monthdata/CheckedFiles.h"
#include "monthdata/selmonth.h"
#include "platform/DateTime.h"
#include "platform/Ports.h"

bool TBackFrm::RemoveMonthZips(bool results) {
  const std::string op = archives::deletionTitle(results);
  const std::string archive = ZipIntermediateDir + archives::archiveRelativePath(WorkMonth, results);

  JournalWrite(op + "\t" + archive);
  if (!plat::fs().fileExists(archive)) {
    AskAndLog(archive + cleanup::kFilesNotFound, op, plat::MB_ICONERROR);
    return false;
  }
  // The current time as reference: only the attribute test counts (and a
  // time stamp from the future). The archive checked is the one that goes:
  // one rewritten while a question is open stays.
  CheckedFiles checked;
  CheckMaskEntries(archive, plat::dateTimeToFileDate(plat::clock().now()), checked);
  if (!checked.firstFresh.empty()) {
    plat::ui().showMessage("Новый файл " + checked.firstFresh);
    if (AskAndLog(cleanup::kMayBeLost, op + ": Нет отметки об архивации!", cleanup::kQuestion) != plat::IDYES)
      return false;
  }
  if (AskAndLog(cleanup::kLastChanceFiles, op + cleanup::kAllReady, cleanup::kQuestion) != plat::IDYES)
    return false;

  DeletionRecord record(*this, results, op, checked, DeletionRecord::Of::MonthArchive);
  std::vector<plat::LeftEntry> left;
  const bool deleted =
      ShellDeleteChecked(RecycleFlag, checked, archives::deletionTitle(results) + plat::formatDateTime("yyyymm", WorkMonth), left);
  record.recordGone();
  if (!deleted) {
    AskAndLog(op + cleanup::kDeleteError, Caption(), plat::MB_ICONERROR);
    return false;
  }
  if (!left.empty()) {
    AskAndLog(LeftFilesText(left), op, plat::MB_ICONWARNING);
    CommandFailed = true;
    return false;
  }
  JournalWrite(op + cleanup::kOk);
  return true;
}

void TBackFrm::idZIPRemoveClick() {
  if (!ConfirmOperator()) return;
  if (!ChooseMonth(this, WorkMonth)) return;
  if (!BeginOperation()) return;
  const bool resultsDeleted = RemoveMonthZips(true);
  const bool rawDeleted = RemoveMonthZips(false);  // whatever became of the results archive
  if (resultsDeleted && rawDeleted)
    AskAndLog(std::string("Удаление промежуточного архива") + cleanup::kOk, Caption(), plat::MB_OK);
}
