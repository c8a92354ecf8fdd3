// The report window through its real window: a tab per table, each a list
// view of the table's rows, a click on a column header sorting by it
// (numbers as numbers), closing by its button or Escape; the trace gets
// the headless driver's lines; the report's actions open more over it.
#include <gtest/gtest.h>

#include "headless/DialogLines.h"
#include "platform/Ports.h"
#include "platform/WinTypes.h"

#include "TracedUiTest.h"
#include "WindowDriver.h"
#include "gui-win32/ReportWindow.h"
#include "gui-win32/WideText.h"
#include "support/TracedLines.h"

#include <commctrl.h>

#include <string>
#include <vector>

namespace wingui::test {
namespace {

using Cells = std::vector<std::wstring>;

const plat::Report kReport{"Где хранится: Март 2004",
                           {{"Копии", {"Носитель", "Файлов"}, {{"DISK9", "9"}, {"DISK100", "100"}, {"DISK10", "10"}}},
                            {"Носители", {"Носитель", "Итог проверки"}, {{"DISK7", "не проверялся"}}}}};

HWND table(HWND window, int index) { return GetDlgItem(window, ReportWindow::kFirstTable + index); }

Cells column(HWND list, int c) {
  Cells cells;
  const auto rows = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
  for (int r = 0; r < rows; ++r) cells.push_back(ReportWindow::cellText(list, r, c));
  return cells;
}

// A click on a column's header, as the list view tells its window of it.
void clickHeader(HWND window, int index, int c) {
  NMLISTVIEW click{};
  click.hdr.hwndFrom = table(window, index);
  click.hdr.idFrom = static_cast<UINT_PTR>(ReportWindow::kFirstTable + index);
  click.hdr.code = LVN_COLUMNCLICK;
  click.iItem = -1;
  click.iSubItem = c;
  SendMessageW(window, WM_NOTIFY, click.hdr.idFrom, reinterpret_cast<LPARAM>(&click));
}

// A click on a tab, as the tab control tells its window of it.
void selectTab(HWND window, int index) {
  HWND tabs = GetDlgItem(window, ReportWindow::kTabs);
  SendMessageW(tabs, TCM_SETCURSEL, static_cast<WPARAM>(index), 0);
  NMHDR changed{tabs, static_cast<UINT_PTR>(ReportWindow::kTabs), static_cast<UINT>(TCN_SELCHANGE)};
  SendMessageW(window, WM_NOTIFY, changed.idFrom, reinterpret_cast<LPARAM>(&changed));
}

std::wstring tabText(HWND window, int index) {
  wchar_t text[64] = {};
  TCITEMW tab{};
  tab.mask = TCIF_TEXT;
  tab.pszText = text;
  tab.cchTextMax = 64;
  SendMessageW(GetDlgItem(window, ReportWindow::kTabs), TCM_GETITEMW, static_cast<WPARAM>(index),
               reinterpret_cast<LPARAM>(&tab));
  return text;
}

using ReportWindowTest = TracedUiTest;

TEST_F(ReportWindowTest, ShowsATabPerTableSortsByTheHeaderClickedAndClosesWithItsButton) {
  std::wstring caption;
  Cells tabs, shown, byFiles, byFilesDown, byMedium, media;
  bool firstShown = false, secondHidden = false, firstHidden = false, secondShown = false;
  WindowDriver driver;
  driver.then([&](HWND window) {
    caption = WindowDriver::text(window);
    tabs = {tabText(window, 0), tabText(window, 1)};
    firstShown = IsWindowVisible(table(window, 0));
    secondHidden = !IsWindowVisible(table(window, 1));
    shown = column(table(window, 0), 0);
    clickHeader(window, 0, 1);
    byFiles = column(table(window, 0), 1);
    clickHeader(window, 0, 1);
    byFilesDown = column(table(window, 0), 1);
    clickHeader(window, 0, 0);
    byMedium = column(table(window, 0), 0);
    selectTab(window, 1);
    firstHidden = !IsWindowVisible(table(window, 0));
    secondShown = IsWindowVisible(table(window, 1));
    media = column(table(window, 1), 1);
    WindowDriver::clickControl(window, ReportWindow::kCloseButton);
  });
  ui_.showReport(kReport);
  EXPECT_TRUE(driver.finished());
  EXPECT_TRUE(driver.unexpected().empty());
  EXPECT_EQ(caption, wide(kReport.caption));
  EXPECT_EQ(tabs, (Cells{L"Копии", L"Носители"}));
  EXPECT_TRUE(firstShown && secondHidden);
  EXPECT_EQ(shown, (Cells{L"DISK9", L"DISK100", L"DISK10"}));  // the report's order until a click
  EXPECT_EQ(byFiles, (Cells{L"9", L"10", L"100"}));
  EXPECT_EQ(byFilesDown, (Cells{L"100", L"10", L"9"}));
  EXPECT_EQ(byMedium, (Cells{L"DISK10", L"DISK100", L"DISK9"}));
  EXPECT_TRUE(firstHidden && secondShown);
  EXPECT_EQ(media, Cells{L"не проверялся"});
  EXPECT_EQ(trace_.str(), testing_support::tracedLines(reportLines(kReport)));
}

// A report's action opens its window over the report, which stays open
// until closed itself.
TEST_F(ReportWindowTest, AnActionOpensItsWindowOverTheReport) {
  plat::Report report = kReport;
  report.actions.push_back({"Обзор месяца…", [] {
                              plat::GridReport picture;
                              picture.caption = "Обзор месяца: Март 2004";
                              plat::ui().showGridReport(picture);
                            }});
  Cells seen;
  WindowDriver driver;
  driver
      .then([&](HWND window) {
        seen.push_back(WindowDriver::text(GetDlgItem(window, ReportWindow::kFirstAction)));
        WindowDriver::clickControl(window, ReportWindow::kFirstAction);
      })
      .then([&](HWND window) {
        seen.push_back(WindowDriver::text(window));
        WindowDriver::clickControl(window, IDOK);
      })
      .then([&](HWND window) {
        seen.push_back(WindowDriver::text(window));
        WindowDriver::clickControl(window, ReportWindow::kCloseButton);
      });
  ui_.showReport(report);
  EXPECT_TRUE(driver.finished());
  EXPECT_TRUE(driver.unexpected().empty());
  EXPECT_EQ(seen, (Cells{L"Обзор месяца…", L"Обзор месяца: Март 2004", L"Где хранится: Март 2004"}));
}

TEST_F(ReportWindowTest, EscapeCloses) {
  expectEscapeCloses([&] { ui_.showReport(kReport); });
}

}  // namespace
}  // namespace wingui::test
