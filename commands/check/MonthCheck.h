// "Проверить…": the month's copies that the register knows read back from
// their media, one medium at a time, and compared with what was recorded
// when each was verified; what was found recorded as checks; the marks of
// station files whose only verified copy failed withdrawn; a disk the
// register does not know offered at the end.
#pragma once

class TBackFrm;

/// After ChooseMonth and BeginOperation: checks WorkMonth's copies.
void checkMonthCopies(TBackFrm& w);
