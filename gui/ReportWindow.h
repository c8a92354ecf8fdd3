// ReportWindow: a report's tables (plat::Report) in a window, one tab per
// table, read-only; a click on a column header sorts by it (numbers as
// numbers). "Закрыть", Enter and Escape close it; the report's actions are
// buttons beside it (bnAction0, ...).
#pragma once

#include <QDialog>

#include "platform/Report.h"

class QTabWidget;
class QTableWidget;

namespace gui {

class ReportWindow : public QDialog {
  Q_OBJECT
 public:
  explicit ReportWindow(const plat::Report& report, QWidget* parent = nullptr);

  QTabWidget* tabs() const { return tabs_; }
  /// The view of the report's table at that index.
  QTableWidget* table(int index) const;

 private:
  QTabWidget* tabs_;
};

}  // namespace gui
