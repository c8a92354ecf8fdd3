// Platform headers before <windows.h>: theirs name the API's constants, which
// <windows.h> makes macros.
#include "platform/WinTypes.h"

#include "gui-win32/ReportWindow.h"

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <numeric>

#include "gui-win32/WideText.h"

namespace wingui {
namespace {

constexpr int kMargin = 8, kSpacing = 8;
constexpr int kButtonWidth = 75, kButtonHeight = 25;
constexpr int kMinClientWidth = 480, kClientHeight = 330;

bool isNumber(const std::wstring& text) {
  // Eighteen digits at most, so that std::stoll can't overflow and throw in the middle of a sort:
  // 999999999999999999 still fits a long long, while some 19-digit numbers don't. Empty cells,
  // signs and decimal points make a cell text.
  return !text.empty() && text.size() < 19 && std::all_of(text.begin(), text.end(), [](wchar_t c) {
    return c >= L'0' && c <= L'9';
  });
}

// Cells of digits alone compare as numbers ("9" before "10"), any others
// as text in the user's collation.
int compareCells(const std::wstring& a, const std::wstring& b) {
  if (isNumber(a) && isNumber(b)) {
    const long long x = std::stoll(a), y = std::stoll(b);
    return x < y ? -1 : x > y ? 1 : 0;
  }
  return lstrcmpW(a.c_str(), b.c_str());
}

}  // namespace

// Keeps a reference to the report, so the caller's report must outlive the window. Each table gets
// its own Sorting entry, whose column of -1 matches no real column.
ReportWindow::ReportWindow(const plat::Report& report) : report_(report), sorting_(report.tables.size()) {}

// Reads the text back from the control, not from the report, so it gives the cell as sorted at the
// moment. The buffer holds 4096 characters with the terminator, and a longer text comes back cut.
std::wstring ReportWindow::cellText(HWND list, int row, int column) {
  std::wstring text(4096, L'\0');
  LVITEMW item{};
  item.iSubItem = column;
  item.pszText = text.data();
  item.cchTextMax = static_cast<int>(text.size());
  const auto length = SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
  // The message returns the length without the terminator. A negative result cast to size_t would
  // ask for a huge string, hence the floor of 0.
  text.resize(static_cast<size_t>(std::max<LRESULT>(0, length)));
  return text;
}

DialogWindow::Frame ReportWindow::frame() const {
  Frame f;
  f.caption = wide(report_.caption);
  f.clientWidth = kMinClientWidth;
  f.clientHeight = kClientHeight;
  f.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MAXIMIZEBOX;
  return f;
}

bool ReportWindow::build() {
  // The tables first: a control made later lies below them, so the tab
  // control (which leaves them out of its painting) never covers its page.
  for (size_t i = 0; i < report_.tables.size(); ++i) addTable(i);
  // The controls are made with no size or position here, since layOut() places them once the
  // window has its final width.
  HWND tabs = addControl(WC_TABCONTROLW, L"", WS_TABSTOP | WS_CLIPSIBLINGS, kTabs, 0, 0, 0, 0);
  for (size_t i = 0; i < report_.tables.size(); ++i) {
    // A named, writable copy, because pszText is a non-const pointer and must stay valid until
    // SendMessageW returns.
    std::wstring caption = wide(report_.tables[i].caption);
    TCITEMW tab{};
    tab.mask = TCIF_TEXT;
    tab.pszText = caption.data();
    SendMessageW(tabs, TCM_INSERTITEMW, i, reinterpret_cast<LPARAM>(&tab));
  }
  // Selecting a tab by message sends no TCN_SELCHANGE, so build() has to call showSelected()
  // itself further down.
  SendMessageW(tabs, TCM_SETCURSEL, 0, 0);
  addControl(L"BUTTON", wide("Закрыть"), WS_TABSTOP | BS_DEFPUSHBUTTON, kCloseButton, 0, 0, kButtonWidth, kButtonHeight);
  // An action's id is kFirstAction plus its index, which command() turns back into the index.
  // Table ids count up from 200 in the same way, so they stay clear of the action ids from 300 for
  // up to 100 tables.
  for (size_t i = 0; i < report_.actions.size(); ++i)
    addControl(L"BUTTON", wide(report_.actions[i].label), WS_TABSTOP | BS_PUSHBUTTON, kFirstAction + static_cast<int>(i),
               0, 0, kButtonWidth, kButtonHeight);

  // As wide as the widest table needs, within the work area, about the
  // centre the dialog manager chose.
  RECT area{}, window{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
  GetWindowRect(handle(), &window);
  // Adjusting an empty client rectangle leaves just the frame: a result of -8..8 across, for
  // example, means 16 pixels to add to the client width.
  RECT frameOnly{0, 0, 0, 0};
  AdjustWindowRectEx(&frameOnly, static_cast<DWORD>(GetWindowLongW(handle(), GWL_STYLE)), FALSE,
                     static_cast<DWORD>(GetWindowLongW(handle(), GWL_EXSTYLE)));
  const int frameWidth = frameOnly.right - frameOnly.left;
  // The minimum applies to the client area, the cap to the whole window. With 1000 pixels needed
  // and a 16-pixel frame the window would be 1016 wide, but a work area of 1024 limits it to 921.
  const int width = std::min<int>(std::max(kMinClientWidth, widthNeeded()) + frameWidth,
                                  (area.right - area.left) * 9 / 10);
  const int height = window.bottom - window.top;
  const int centre = (window.left + window.right) / 2;
  // std::clamp needs its upper bound not below its lower one, which the inner max ensures. With a
  // centre of 348 and a width of 800 the left edge would be -52, and a work area starting at 0
  // moves it to 0.
  const int left = std::clamp<int>(centre - width / 2, area.left, std::max<int>(area.left, area.right - width));
  SetWindowPos(handle(), nullptr, left, window.top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
  // Called directly because SetWindowPos brings no WM_SIZE when the size stays as it was, and the
  // controls would then keep their zero size.
  layOut();
  showSelected();
  SetFocus(item(kCloseButton));
  return false;
}

// Works in a fixed order: columns, blank rows, texts, then widths, since each step needs the one
// before.
void ReportWindow::addTable(size_t index) {
  const plat::ReportTable& table = report_.tables[index];
  HWND list = addControl(WC_LISTVIEWW, L"", WS_TABSTOP | LVS_REPORT | LVS_SHOWSELALWAYS | LVS_SINGLESEL,
                         kFirstTable + static_cast<int>(index), 0, 0, 0, 0, WS_EX_CLIENTEDGE);
  SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
  for (size_t c = 0; c < table.columns.size(); ++c) {
    std::wstring header = wide(table.columns[c]);
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT | LVCF_SUBITEM;
    column.pszText = header.data();
    column.iSubItem = static_cast<int>(c);
    SendMessageW(list, LVM_INSERTCOLUMNW, c, reinterpret_cast<LPARAM>(&column));
  }
  // LVM_SETITEMTEXTW writes only into items that exist, so blank rows are inserted first. Sorting
  // later reuses them and just rewrites their texts.
  for (size_t r = 0; r < table.rows.size(); ++r) {
    LVITEMW row{};
    row.iItem = static_cast<int>(r);
    SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&row));
  }
  // The order 0, 1, 2, ... shows the rows as the report lists them.
  std::vector<size_t> order(table.rows.size());
  std::iota(order.begin(), order.end(), size_t{0});
  fill(index, order);
  // Each column as wide as its widest cell or its header, whichever is
  // wider (the list view's own header sizing leaves headers cut under Wine).
  for (size_t c = 0; c < table.columns.size(); ++c) {
    // Measures the cell texts, so it must come after fill(). The resulting width is read back
    // below for the comparison with the header.
    SendMessageW(list, LVM_SETCOLUMNWIDTH, c, LVSCW_AUTOSIZE);
    const std::wstring header = wide(table.columns[c]);
    // The message measures the bare text, and the 16 pixels leave room around it. A header of 60
    // pixels counts as 76 and wins over cells that need 70.
    const auto headerWidth = SendMessageW(list, LVM_GETSTRINGWIDTHW, 0, reinterpret_cast<LPARAM>(header.c_str())) + 16;
    const auto cellsWidth = SendMessageW(list, LVM_GETCOLUMNWIDTH, c, 0);
    SendMessageW(list, LVM_SETCOLUMNWIDTH, c, std::max(headerWidth, cellsWidth));
  }
}

// Reads the column widths from the list views, so the tables must have been added first. Tables
// with column sums of 300 and 620 give 620; with 2-pixel edges and a 17-pixel scroll bar the
// result is 620 + 16 + 8 + 8 + 17 = 669.
int ReportWindow::widthNeeded() const {
  int widest = 0;
  for (size_t i = 0; i < report_.tables.size(); ++i) {
    HWND list = item(kFirstTable + static_cast<int>(i));
    int width = 0;
    for (size_t c = 0; c < report_.tables[i].columns.size(); ++c)
      width += static_cast<int>(SendMessageW(list, LVM_GETCOLUMNWIDTH, c, 0));
    widest = std::max(widest, width);
  }
  // The list's and the tab page's edges, and the scroll bar a long table gets.
  return widest + 2 * kMargin + 4 * GetSystemMetrics(SM_CXEDGE) + 8 + GetSystemMetrics(SM_CXVSCROLL);
}

void ReportWindow::layOut() {
  HWND tabs = item(kTabs), close = item(kCloseButton);
  // A WM_SIZE can arrive before build() has made the controls, and there is nothing to place then.
  if (!tabs || !close) return;
  RECT client{};
  GetClientRect(handle(), &client);
  const int buttonTop = client.bottom - kMargin - kButtonHeight;
  MoveWindow(close, client.right - kMargin - kButtonWidth, buttonTop, kButtonWidth, kButtonHeight, TRUE);
  // The actions left of it, each as wide as its caption needs.
  int right = client.right - kMargin - kButtonWidth - kSpacing;
  // Goes from right to left, so the first action stands next to the close button. In a client 480
  // wide the first right edge is 389; a button 90 wide takes 299 to 389, and the next one ends at
  // 291.
  for (size_t i = 0; i < report_.actions.size(); ++i) {
    HWND button = item(kFirstAction + static_cast<int>(i));
    const int width = std::max(kButtonWidth, buttonWidthNeeded(font(), wide(report_.actions[i].label)));
    MoveWindow(button, right - width, buttonTop, width, kButtonHeight, TRUE);
    right -= width + kSpacing;
  }
  // Starts as the tab control's outer rectangle; TCM_ADJUSTRECT then shrinks it to the area below
  // the tabs, which the tables share.
  RECT page{kMargin, kMargin, client.right - kMargin, buttonTop - kSpacing};
  MoveWindow(tabs, page.left, page.top, page.right - page.left, page.bottom - page.top, TRUE);
  // The tables lie over the tab control's page, in the dialog's pixels.
  SendMessageW(tabs, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&page));
  for (size_t i = 0; i < report_.tables.size(); ++i)
    MoveWindow(item(kFirstTable + static_cast<int>(i)), page.left, page.top, page.right - page.left,
               page.bottom - page.top, TRUE);
}

// With no tab selected TCM_GETCURSEL gives -1, which equals no index, so the tables are all
// hidden.
void ReportWindow::showSelected() {
  const auto selected = SendMessageW(item(kTabs), TCM_GETCURSEL, 0, 0);
  for (size_t i = 0; i < report_.tables.size(); ++i)
    ShowWindow(item(kFirstTable + static_cast<int>(i)), static_cast<LRESULT>(i) == selected ? SW_SHOW : SW_HIDE);
}

// List row r gets the report's row order[r]. The list must already have as many rows as the order
// has entries, because no rows are added here.
void ReportWindow::fill(size_t index, const std::vector<size_t>& order) {
  const plat::ReportTable& table = report_.tables[index];
  HWND list = item(kFirstTable + static_cast<int>(index));
  for (size_t r = 0; r < order.size(); ++r) {
    const auto& row = table.rows[order[r]];
    for (size_t c = 0; c < row.size() && c < table.columns.size(); ++c) {
      std::wstring text = wide(row[c]);
      LVITEMW cell{};
      cell.iSubItem = static_cast<int>(c);
      cell.pszText = text.data();
      SendMessageW(list, LVM_SETITEMTEXTW, r, reinterpret_cast<LPARAM>(&cell));
    }
  }
}

void ReportWindow::sortBy(size_t index, int column) {
  Sorting& s = sorting_[index];
  // Compared before the new column is stored. A first click on column 2 sorts upwards, a second
  // one downwards, and a click on column 0 then starts upwards again.
  s.ascending = s.column == column ? !s.ascending : true;
  s.column = column;
  // The rows are sorted from the report's own cells and shown anew: the
  // list view keeps no state of its own.
  const auto& rows = report_.tables[index].rows;
  // A row too short to have this column counts as an empty text instead of being read past its
  // end.
  const auto cell = [&](size_t row) {
    return static_cast<size_t>(column) < rows[row].size() ? wide(rows[row][static_cast<size_t>(column)]) : L"";
  };
  std::vector<size_t> order(rows.size());
  std::iota(order.begin(), order.end(), size_t{0});
  // Starts from the report's order, not the one on screen, so equal cells keep the report's order
  // in both directions. Swapping the test to c > 0 keeps the comparison strict, which reversing it
  // with a plain negation would not.
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    const int c = compareCells(cell(a), cell(b));
    return s.ascending ? c < 0 : c > 0;
  });
  fill(index, order);
}

void ReportWindow::command(int id, int) {
  // Enter (the default button), Escape and the close button.
  if (id == kCloseButton || id == IDCANCEL) end(IDOK);
  // Id 301 gives action 1, while the close button's id gives a negative number and fails the range
  // check. An action with no function set does nothing.
  const int action = id - kFirstAction;
  if (action >= 0 && static_cast<size_t>(action) < report_.actions.size() && report_.actions[static_cast<size_t>(action)].run)
    report_.actions[static_cast<size_t>(action)].run();
}

bool ReportWindow::message(UINT msg, WPARAM wParam, LPARAM lParam, INT_PTR& result) {
  if (msg == WM_SIZE) {
    layOut();
    return false;
  }
  if (msg == WM_GETMINMAXINFO) {
    auto* limits = reinterpret_cast<MINMAXINFO*>(lParam);
    // These limits are for the whole window including its frame, not the client area.
    limits->ptMinTrackSize.x = 320;
    limits->ptMinTrackSize.y = 200;
    result = TRUE;
    return true;
  }
  if (msg != WM_NOTIFY) return false;
  // The data of a WM_NOTIFY begins with an NMHDR. It is read as the larger NMLISTVIEW only once
  // the code shows that a table's column was clicked.
  const auto* header = reinterpret_cast<const NMHDR*>(lParam);
  if (header->idFrom == kTabs && header->code == TCN_SELCHANGE) {
    showSelected();
    return false;
  }
  // Id 201 is table 1; the tab control's id 100 gives -100, which the range check below turns
  // away.
  const auto table = static_cast<int>(header->idFrom) - kFirstTable;
  if (header->code == LVN_COLUMNCLICK && table >= 0 && table < static_cast<int>(report_.tables.size())) {
    sortBy(static_cast<size_t>(table), reinterpret_cast<const NMLISTVIEW*>(lParam)->iSubItem);
    return false;
  }
  (void)wParam;
  return false;
}

}  // namespace wingui
