// GridReportWindow: a picture of coloured cells (plat::GridReport) in a
// window: the summary, the legend (a row of coloured labels), the grid as
// a list view (the band rows first, then a row per row label), each cell
// drawn in its state's colour, the cells that fit no row in a list of their
// own, and the details of the cell clicked or under the mouse. Read-only;
// "Закрыть", Enter, Escape and the close button close it.
#pragma once

#include <string>
#include <vector>

#include "platform/GridReport.h"

#include "gui-win32/DialogWindow.h"

namespace wingui {

class GridReportWindow final : public DialogWindow {
 public:
  /// Control ids.
  enum : int { kSummary = 100, kLegend = 101, kGrid = 102, kAside = 103, kDetails = 104, kCloseButton = IDOK };

  explicit GridReportWindow(const plat::GridReport& report);

  /// The grid's list row of a report's row (after the band rows and the
  /// columns' headers), and its list column of a report's column.
  int gridRow(int row) const { return headerRows() + row; }
  static int gridColumn(int column) { return column + 1; }
  /// The colour (0xRRGGBB) a list cell is drawn in, or -1 for the list's own.
  long long fillOf(int control, int row, int column) const;

 protected:
  Frame frame() const override;
  bool build() override;
  void command(int id, int code) override;
  bool message(UINT msg, WPARAM wParam, LPARAM lParam, INT_PTR& result) override;

 private:
  int headerRows() const { return static_cast<int>(report_.bands.size()) + 1; }
  HWND addList(int id, DWORD extraStyle);
  void fillGrid();
  void fillLegend();
  void fillAside();
  /// Shows the details of a list cell (nothing for a blank or header one).
  void showDetails(int control, int row, int column);
  void layOut();

  const plat::GridReport& report_;
  // Per list row and column: the state (-1 none, -2 a header's shade).
  std::vector<std::vector<int>> gridStates_, asideStates_;
  std::vector<std::vector<std::string>> gridDetails_, asideDetails_;
};

}  // namespace wingui
