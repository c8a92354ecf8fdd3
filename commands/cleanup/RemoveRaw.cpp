// "\"Сырые\" данные" and "Файлы ПО ВЕРГА": the guarded deletions of a
// month's raw data, and of its result files followed by its raw data.

#include <string>

#include "app/frmBack.h"
#include "commands/cleanup/CleanupTexts.h"
#include "commands/cleanup/GuardedDeletion.h"
#include "monthdata/selmonth.h"
#include "platform/WinTypes.h"

bool TBackFrm::RemoveRawData() {
  using cleanup::GroupOutcome;
  const GroupOutcome outcome = cleanup::guardedDeletion(*this, cleanup::kRawGroup);
  return outcome == GroupOutcome::Deleted || outcome == GroupOutcome::NothingFound;
}

void TBackFrm::idRemoveRawClick() {
  if (!ConfirmOperator()) return;
  if (!ChooseMonth(this, WorkMonth)) return;
  if (!BeginOperation()) return;
  if (RemoveRawData()) AskAndLog(std::string("Удаление \"сырых\" данных") + cleanup::kOk, Caption(), plat::MB_OK);
}

void TBackFrm::idRemoveFilesClick() {
  if (!ConfirmOperator()) return;
  if (!ChooseMonth(this, WorkMonth)) return;
  if (!BeginOperation()) return;
  const bool resultsDeleted =
      cleanup::guardedDeletion(*this, cleanup::kResultGroup) == cleanup::GroupOutcome::Deleted;
  // The raw data follows whatever became of the result files.
  const bool rawDone = RemoveRawData();
  if (resultsDeleted && rawDone)
    AskAndLog(std::string("Удаление файлов ПО ВЕРГА") + cleanup::kOk, Caption(), plat::MB_OK);
}
