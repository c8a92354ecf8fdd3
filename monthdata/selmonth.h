// TfmMonth: the month dialog's logic. Its view (Qt dialog, headless driver)
// shows the two spins and calls the handlers; every rule lives here.
#pragma once

#include <cstdint>

#include "platform/Dialogs.h"
#include "platform/WinTypes.h"

class TBackFrm;

class TfmMonth final : public plat::MonthDialogLogic {
 public:
  /// Shows the month given, without the change rules; a month outside the
  /// year range shows the range's first (or last) month.
  void SetMonth(plat::TDateTime Month);

  uint16_t CurYear = 0;
  uint16_t CurMonth = 0;

  /// The year spin changed to `value` (by the operator): up shows January,
  /// down December. The year stays within kMinYear..kMaxYear.
  void seYearChange(int value) override;
  /// The month spin changed to `value` (0..13, by the operator): 13 carries
  /// into January of the next year, 0 into December of the year before; at
  /// the range's ends the dialog stays at December 2103 / January 1998.
  /// 0 and 13 are never left in the spin.
  void seMonthChange(int value) override;

  /// Returns the modal result the key produces (IDOK, IDCANCEL) or 0 when
  /// the key passes on (Delete is swallowed: 0 and `handled` true).
  int FormKeyDown(Key key, bool& handled) override;
};

/// Shows the month dialog; true and Month := the first day of the chosen
/// month, or false (cancelled, or Month < 0) with Month unchanged.
bool ChooseMonth(TBackFrm* Owner, plat::TDateTime& Month);
