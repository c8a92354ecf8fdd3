// "Папки \"тренировки\"": empties SIMUL\RESULT\ and SIMUL\DATA\ for good.
// No month, no journal: the outcome goes to the plain message box, and the
// shell's own question is the only chance to refuse.

#include <string>

#include "app/frmBack.h"
#include "commands/cleanup/CleanupTexts.h"
#include "monthdata/MonthPaths.h"
#include "monthdata/arcdata.h"
#include "platform/Ports.h"

void TBackFrm::idClearSimulClick() {
  using namespace cleanup;
  const std::string op = "Удаление результатов тренировки";
  SetCaption("Архивация:" + op);

  const std::string simul = RootDir + "SIMUL\\";
  if (!plat::fs().directoryExists(simul)) {
    plat::ui().showMessage(op + kFolderNotFound);
    return;
  }

  // "*.*" takes every file and subfolder; the two folders themselves stay.
  // A folder that is missing or already empty matches nothing, which the
  // shell counts as success.
  const std::string sources = plat::joinNulList({simul + "RESULT\\*.*", simul + "DATA\\*.*"});
  const bool deleted = ShellFileOp(this, plat::FO_DELETE, plat::FOF_SIMPLEPROGRESS, sources, "", op);
  plat::ui().showMessage(op + (deleted ? kOk : kDeleteError));
}
