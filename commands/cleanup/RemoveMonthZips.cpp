// "Архив ZIP" of "Удалить": deletes a month's intermediate archives. An
// archive counts as saved when its attributes were cleared after its last
// write (by the copy to the removable disk or the multi-volume set); an
// archive written since draws the warning question before the last one.

#include <string>

#include "app/frmBack.h"
#include "commands/archive/MonthArchives.h"
#include "commands/cleanup/CleanupTexts.h"
#include "monthdata/arcdata.h"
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
  // time stamp from the future).
  if (!NoFreshFiles(archive, plat::dateTimeToFileDate(plat::clock().now())) &&
      AskAndLog(cleanup::kMayBeLost, op + ": Нет отметки об архивации!", cleanup::kQuestion) != plat::IDYES)
    return false;
  if (AskAndLog(cleanup::kLastChanceFiles, op + cleanup::kAllReady, cleanup::kQuestion) != plat::IDYES)
    return false;

  if (!archives::deleteIntermediateArchive(*this, results)) {
    AskAndLog(op + cleanup::kDeleteError, Caption(), plat::MB_ICONERROR);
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
