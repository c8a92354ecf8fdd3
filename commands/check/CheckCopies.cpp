// "Проверить…": the month's copies read back from their media and compared
// with what the register recorded of them (commands/check/MonthCheck.h).

#include "app/frmBack.h"
#include "commands/check/MonthCheck.h"
#include "monthdata/selmonth.h"

void TBackFrm::idCheckCopiesClick() {
  if (!ChooseMonth(this, WorkMonth)) return;
  if (!BeginOperation()) return;
  checkMonthCopies(*this);
}
