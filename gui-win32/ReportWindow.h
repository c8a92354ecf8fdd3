// ReportWindow: a report's tables (plat::Report) in a window, a tab per
// table, each a read-only list view (report view, whole rows selected). A
// click on a column header sorts by it (numbers as numbers), a second
// click the other way round. "Закрыть", Enter, Escape and the close button
// close it; the window can be resized and maximised. The report's actions
// are buttons beside "Закрыть" (kFirstAction, ...), each opening its window
// over this one.
#pragma once

#include <string>
#include <vector>

#include "platform/Report.h"

#include "gui-win32/DialogWindow.h"

namespace wingui {

class ReportWindow final : public DialogWindow {
 public:
  /// Control ids: the tab control, the first table's list view (the others
  /// follow it), the close button.
  enum : int { kTabs = 100, kFirstTable = 200, kFirstAction = 300, kCloseButton = IDOK };

  explicit ReportWindow(const plat::Report& report);

  /// The text of a list view's cell, as the operator reads it.
  static std::wstring cellText(HWND list, int row, int column);

 protected:
  Frame frame() const override;
  bool build() override;
  void command(int id, int code) override;
  bool message(UINT msg, WPARAM wParam, LPARAM lParam, INT_PTR& result) override;

 private:
  struct Sorting {
    int column = -1;
    bool ascending = true;
  };
  void addTable(size_t index);
  /// Shows the table's rows in that order.
  void fill(size_t index, const std::vector<size_t>& order);
  /// Places the tabs, the tables over the tabs' page and the button.
  void layOut();
  /// Shows the table of the selected tab, hides the others.
  void showSelected();
  void sortBy(size_t index, int column);
  /// The client width that shows the widest table's columns whole.
  int widthNeeded() const;

  const plat::Report& report_;
  std::vector<Sorting> sorting_;
};

}  // namespace wingui
