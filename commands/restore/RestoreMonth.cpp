// "Восстановить…": the month's files back from a copy, verified
// (commands/restore/MonthRestore.h).

#include "app/frmBack.h"
#include "commands/restore/MonthRestore.h"
#include "monthdata/selmonth.h"

void TBackFrm::idRestoreClick() {
  if (!ChooseMonth(this, WorkMonth)) return;
  if (!BeginOperation()) return;
  restoreMonth(*this);
}
