// "Все заметки": deletes the operator's notes (".CMT") of the month's
// results folder, after the operator check and one last question.

#include <string>

#include "app/frmBack.h"
#include "commands/cleanup/CleanupTexts.h"
#include "monthdata/MonthPaths.h"
#include "monthdata/arcdata.h"
#include "monthdata/selmonth.h"
#include "platform/Ports.h"

void TBackFrm::idRemoveCommentsClick() {
  using namespace cleanup;
  if (!ConfirmOperator()) return;
  if (!ChooseMonth(this, WorkMonth)) return;
  if (!BeginOperation()) return;

  const std::string op = "Удаление комментариев";
  const std::string mask = RootDir + MonthFilePrefix(true, WorkMonth) + "????.CMT";
  if (!plat::fs().fileExists(mask)) {
    AskAndLog(op + kFilesNotFound, Caption(), plat::MB_ICONERROR);
    return;
  }
  if (AskAndLog(kLastChanceFiles, op + kAllReady, kQuestion) != plat::IDYES) return;

  if (ShellDeleteFiles(this, RecycleFlag, {mask}, op + monthLabel(WorkMonth)))
    AskAndLog(op + kOk, Caption(), plat::MB_OK);
  else
    AskAndLog(op + kDeleteError, Caption(), plat::MB_ICONERROR);
}
