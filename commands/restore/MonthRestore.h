// "Восстановить…": a month's results, raw data or both brought back from
// a copy (one the register knows, offered newest first, or any archive,
// set or saved folder the operator points at) into the month's folders or
// another folder; every file verified before it takes its place, the
// files in the month's folders marked saved, one box at the end, a
// register entry per group restored.
#pragma once

class TBackFrm;

/// After ChooseMonth and BeginOperation: restores WorkMonth.
void restoreMonth(TBackFrm& w);
