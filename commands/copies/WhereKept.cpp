// "Где хранится…": the month's copies as the register knows them, and the
// station's media, the one checked longest ago first.

#include "app/frmBack.h"
#include "monthdata/selmonth.h"

void TBackFrm::idWhereKeptClick() {
  if (!ChooseMonth(this, WorkMonth)) return;
}
