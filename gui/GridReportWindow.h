// GridReportWindow: a picture of coloured cells (plat::GridReport) in a
// window: the summary, the legend, the grid under its band headers (a row
// per row label), the cells that fit no row in a list beside it, and the
// details of the cell under the mouse or selected. Read-only; "Закрыть",
// Enter and Escape close it.
#pragma once

#include <QDialog>

#include "platform/GridReport.h"

class QListWidget;
class QPlainTextEdit;
class QTableWidget;
class QTableWidgetItem;

namespace gui {

class GridReportWindow : public QDialog {
  Q_OBJECT
 public:
  explicit GridReportWindow(const plat::GridReport& report, QWidget* parent = nullptr);

  QTableWidget* grid() const { return grid_; }
  /// The view of the report's cell at that row and column (nullptr for a
  /// blank cell).
  QTableWidgetItem* cell(int row, int column) const;
  /// The table's row and column of a report's cell.
  int gridRow(int row) const { return headerRows_ + row; }
  static int gridColumn(int column) { return column + 1; }
  QListWidget* aside() const { return aside_; }
  QPlainTextEdit* details() const { return details_; }

 private:
  void showDetails(const QString& text);

  QTableWidget* grid_;
  QListWidget* aside_;
  QPlainTextEdit* details_;
  int headerRows_ = 1;
};

}  // namespace gui
