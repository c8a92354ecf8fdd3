// MonthDialog: the view of the month dialog TfmMonth ("Задайте месяц").
//
// Two spin fields that take no typing (only their arrows, the arrow keys and
// the wheel step them), "Ага" and "В другой раз", no close button. Every
// step goes to the form's change handlers and the spins then show the
// form's values; Enter, Escape and Delete go to its FormKeyDown first.
#pragma once

#include <QDialog>

#include "platform/Dialogs.h"

class QPushButton;
class QSpinBox;

namespace gui {

class MonthDialog : public QDialog {
  Q_OBJECT
 public:
  MonthDialog(plat::MonthDialogLogic& form, QWidget* parent = nullptr);

  QSpinBox* yearSpin() const { return seYear_; }
  QSpinBox* monthSpin() const { return seMonth_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void yearStepped(int value);
  void monthStepped(int value);
  /// Shows the form's spin values.
  void refresh();

  plat::MonthDialogLogic& form_;
  QSpinBox* seYear_;
  QSpinBox* seMonth_;
  QPushButton* bnOK_;
  QPushButton* bnCancel_;
  bool refreshing_ = false;
};

}  // namespace gui
