// MonthDialog: the view of the month dialog TfmMonth ("Задайте месяц"),
// laid out as the form says (plat::MonthDialogLogic).
//
// Two spin fields that take no typing (read-only edits with an up-down
// control: only the arrows and the arrow keys step them), "Ага" and
// "В другой раз", no close button. Every step goes to the form's change
// handlers and the spins then show the form's values; Enter, Escape and
// Delete go to its FormKeyDown before the focused control sees them.
#pragma once

#include "platform/Dialogs.h"

#include "gui-win32/DialogWindow.h"

namespace wingui {

class MonthDialog final : public DialogWindow {
 public:
  /// Control ids: the spins' edits and up-down controls, and the buttons.
  enum : int { kYearEdit = 101, kYearSpin, kMonthEdit, kMonthSpin, kOkButton = IDOK, kCancelButton = IDCANCEL };

  explicit MonthDialog(plat::MonthDialogLogic& form);
  ~MonthDialog() override;

 protected:
  Frame frame() const override;
  bool build() override;
  void command(int id, int code) override;
  bool message(UINT msg, WPARAM wParam, LPARAM lParam, INT_PTR& result) override;
  bool previewKey(WPARAM key) override;

 private:
  /// Shows the form's spin values.
  void refresh();

  plat::MonthDialogLogic& form_;
  HBRUSH fieldBrush_;
};

}  // namespace wingui
