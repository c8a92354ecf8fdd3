// "Проверить…": the month's copies read back from their media and compared
// with what the register recorded of them.

#include "app/frmBack.h"
#include "monthdata/selmonth.h"

void TBackFrm::idCheckCopiesClick() {
  if (!ChooseMonth(this, WorkMonth)) return;
  if (!BeginOperation()) return;
}
