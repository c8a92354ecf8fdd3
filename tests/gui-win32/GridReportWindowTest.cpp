// The picture window through its real window: the band rows and the kinds
// above a row per day, each cell drawn in its state's colour (asked of the
// window as the list view asks when it paints), the details of a cell
// clicked, the cells that fit no row in their list, closing by its button
// or Escape; the trace gets the headless driver's lines.
#include <gtest/gtest.h>

#include "headless/DialogLines.h"
#include "platform/Ports.h"
#include "platform/WinTypes.h"

#include "TracedUiTest.h"
#include "WindowDriver.h"
#include "gui-win32/GridReportWindow.h"
#include "gui-win32/ReportWindow.h"
#include "gui-win32/WideText.h"
#include "support/SampleGridPicture.h"
#include "support/TracedLines.h"

#include <commctrl.h>

#include <string>

namespace wingui::test {
namespace {

using testing_support::sampleGridPicture;

// The background the window gives a list cell when the list paints it.
COLORREF paintedFill(HWND window, int control, int row, int column) {
  NMLVCUSTOMDRAW draw{};
  draw.nmcd.hdr.hwndFrom = GetDlgItem(window, control);
  draw.nmcd.hdr.idFrom = static_cast<UINT_PTR>(control);
  draw.nmcd.hdr.code = NM_CUSTOMDRAW;
  draw.nmcd.dwDrawStage = CDDS_ITEMPREPAINT | CDDS_SUBITEM;
  draw.nmcd.dwItemSpec = static_cast<DWORD_PTR>(row);
  draw.iSubItem = column;
  SendMessageW(window, WM_NOTIFY, draw.nmcd.hdr.idFrom, reinterpret_cast<LPARAM>(&draw));
  return draw.clrTextBk;
}

// A click on a list cell, as the list view tells its window of it.
void clickCell(HWND window, int control, int row, int column) {
  HWND list = GetDlgItem(window, control);
  RECT cell{};
  cell.top = column;
  cell.left = LVIR_BOUNDS;
  SendMessageW(list, LVM_GETSUBITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&cell));
  NMITEMACTIVATE click{};
  click.hdr.hwndFrom = list;
  click.hdr.idFrom = static_cast<UINT_PTR>(control);
  click.hdr.code = NM_CLICK;
  click.iItem = row;
  click.iSubItem = column;
  click.ptAction = {cell.left + 3, (cell.top + cell.bottom) / 2};
  SendMessageW(window, WM_NOTIFY, click.hdr.idFrom, reinterpret_cast<LPARAM>(&click));
}

using GridReportWindowTest = TracedUiTest;

TEST_F(GridReportWindowTest, DrawsEachCellInItsStatesColourAndShowsTheDetailsOfTheOneClicked) {
  const plat::GridReport picture = sampleGridPicture();
  std::wstring caption, band, group, kind, count, day, details, aside;
  COLORREF checked = 0, damaged = 0, blank = 0, legend = 0, asideFill = 0;
  WindowDriver driver;
  driver.then([&](HWND window) {
    caption = WindowDriver::text(window);
    HWND grid = GetDlgItem(window, GridReportWindow::kGrid);
    band = ReportWindow::cellText(grid, 0, 1);
    group = ReportWindow::cellText(grid, 1, 2);
    kind = ReportWindow::cellText(grid, 2, 3);
    day = ReportWindow::cellText(grid, 3, 0);
    count = ReportWindow::cellText(grid, 3, 1);
    checked = paintedFill(window, GridReportWindow::kGrid, 3, 1);
    damaged = paintedFill(window, GridReportWindow::kGrid, 3, 3);
    blank = paintedFill(window, GridReportWindow::kGrid, 4, 1);
    legend = paintedFill(window, GridReportWindow::kLegend, 0, 2);
    asideFill = paintedFill(window, GridReportWindow::kAside, 0, 0);
    aside = ReportWindow::cellText(GetDlgItem(window, GridReportWindow::kAside), 0, 0);
    clickCell(window, GridReportWindow::kGrid, 3, 3);
    details = WindowDriver::text(GetDlgItem(window, GridReportWindow::kDetails));
    WindowDriver::clickControl(window, GridReportWindow::kCloseButton);
  });
  ui_.showGridReport(picture);
  EXPECT_TRUE(driver.finished());
  EXPECT_TRUE(driver.unexpected().empty());
  EXPECT_EQ(caption, wide(picture.caption));
  EXPECT_EQ(band, L"Зондирование 1A");
  EXPECT_EQ(group, L"сырые данные");
  EXPECT_EQ(kind, L"TL1");
  EXPECT_EQ(day, L"01");
  EXPECT_EQ(count, L"2");
  EXPECT_EQ(checked, RGB(0x4C, 0xAF, 0x50));
  EXPECT_EQ(damaged, RGB(0xE5, 0x39, 0x35));
  EXPECT_EQ(blank, GetSysColor(COLOR_WINDOW));
  EXPECT_EQ(legend, RGB(0xE5, 0x39, 0x35));
  EXPECT_EQ(asideFill, RGB(0xF2, 0xC1, 0x4E));
  EXPECT_EQ(aside, L"0403999F.RE1");
  EXPECT_EQ(details, L"0403011A.TL1");
  EXPECT_EQ(trace_.str(), testing_support::tracedLines(gridReportLines(picture)));
}

TEST_F(GridReportWindowTest, EscapeCloses) {
  expectEscapeCloses([&] { ui_.showGridReport(sampleGridPicture()); });
}

}  // namespace
}  // namespace wingui::test
