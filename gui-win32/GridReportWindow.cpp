// Platform headers before <windows.h>: theirs name the API's constants, which
// <windows.h> makes macros.
#include "platform/WinTypes.h"

#include "gui-win32/GridReportWindow.h"

#include <windows.h>
#include <commctrl.h>

#include <algorithm>

#include "gui-win32/WideText.h"

namespace wingui {
namespace {

// Presents a grid report as a resizable dialog whose list cells are each painted in their state's
// colour. build creates the controls, the fill methods copy the report's texts into the lists and
// the cells' states and details into tables indexed by list row and column, and layOut places
// everything. After that message drives the window: custom draw asks fillOf for a colour, while a
// click or hover passes through showDetails to the details pane. Lists and tables must keep the
// same numbering, header rows and label column included.
constexpr int kMargin = 8, kSpacing = 6;
constexpr int kButtonWidth = 75, kButtonHeight = 25;
constexpr int kLegendHeight = 24, kSideWidth = 280;
// Stored in the state tables beside legend indexes, which start at 0, so it must stay negative and
// differ from kNoState.
constexpr int kHeaderShade = -2;
constexpr COLORREF kHeaderColour = RGB(0xEE, 0xEE, 0xEE);

// COLORREF keeps red in its low byte, so the channels swap places: 0x112233 becomes 0x332211.
COLORREF colourOf(uint32_t rgb) { return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }

// Weighs the channels into a brightness from 0 to 255000 and takes about the lower half as dark.
// Pure red gives 255 * 299 = 76245 and gets white text; pure green gives 255 * 587 = 149685 and
// keeps black.
bool isDark(uint32_t rgb) {
  const unsigned r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
  return r * 299 + g * 587 + b * 114 < 128000;
}

// The row must exist already: LVM_SETITEMTEXTW fills a cell but inserts no item, hence addRows
// before setText in the fill methods.
void setText(HWND list, int row, int column, const std::string& text) {
  std::wstring wideText = wide(text);
  LVITEMW cell{};
  cell.iSubItem = column;
  cell.pszText = wideText.data();
  SendMessageW(list, LVM_SETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&cell));
}

void addColumn(HWND list, int index, const std::string& caption, int width) {
  std::wstring header = wide(caption);
  LVCOLUMNW column{};
  column.mask = LVCF_TEXT | LVCF_SUBITEM | LVCF_WIDTH;
  column.pszText = header.data();
  column.iSubItem = index;
  column.cx = width;
  SendMessageW(list, LVM_INSERTCOLUMNW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&column));
}

void addRows(HWND list, size_t rows) {
  for (size_t r = 0; r < rows; ++r) {
    LVITEMW row{};
    row.iItem = static_cast<int>(r);
    SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&row));
  }
}

std::string joined(const std::vector<std::string>& lines, const char* separator) {
  std::string text;
  for (const std::string& line : lines) text += (text.empty() ? "" : separator) + line;
  return text;
}

// The details pane wants CR LF between lines.
std::string withCrLf(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

}  // namespace

// Only a reference is kept, and painting and layout go on reading it, so the report must outlive
// the window.
GridReportWindow::GridReportWindow(const plat::GridReport& report) : report_(report) {}

DialogWindow::Frame GridReportWindow::frame() const {
  Frame f;
  f.caption = wide(report_.caption);
  f.clientWidth = 900;
  f.clientHeight = 640;
  f.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MAXIMIZEBOX;
  return f;
}

// The bounds are zero because layOut sets them later. The zero mask sent with
// LVM_SETEXTENDEDLISTVIEWSTYLE lets the style value apply as a whole.
HWND GridReportWindow::addList(int id, DWORD extraStyle) {
  HWND list = addControl(WC_LISTVIEWW, L"", WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | extraStyle, id,
                         0, 0, 0, 0, WS_EX_CLIENTEDGE);
  SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_GRIDLINES);
  return list;
}

bool GridReportWindow::build() {
  addControl(L"STATIC", wide(joined(report_.summary, "\r\n")), SS_LEFT, kSummary, 0, 0, 0, 0);
  addList(kLegend, LVS_NOCOLUMNHEADER | LVS_NOSORTHEADER);
  addList(kGrid, LVS_NOCOLUMNHEADER | LVS_NOSORTHEADER);
  addList(kAside, LVS_NOSORTHEADER);
  addControl(L"EDIT", L"", WS_VSCROLL | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL, kDetails, 0, 0, 0, 0,
             WS_EX_CLIENTEDGE);
  addControl(L"BUTTON", wide("Закрыть"), WS_TABSTOP | BS_DEFPUSHBUTTON, kCloseButton, 0, 0, kButtonWidth, kButtonHeight);
  fillLegend();
  fillGrid();
  fillAside();

  RECT area{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
  RECT window{};
  GetWindowRect(handle(), &window);
  // Caps the window at nine tenths of the work area, whatever size frame() asked for: a work area
  // of 800 by 600 allows 720 by 540.
  const int width = std::min<int>(window.right - window.left, (area.right - area.left) * 9 / 10);
  const int height = std::min<int>(window.bottom - window.top, (area.bottom - area.top) * 9 / 10);
  SetWindowPos(handle(), nullptr, std::max<int>(area.left, window.left), std::max<int>(area.top, window.top), width,
               height, SWP_NOZORDER | SWP_NOACTIVATE);
  // Needed besides the WM_SIZE handler, since SetWindowPos sends no WM_SIZE when the size stays as
  // it was.
  layOut();
  // The focus is chosen here, so the false below keeps the dialog manager from moving it to the
  // first control.
  SetFocus(item(kCloseButton));
  return false;
}

void GridReportWindow::fillLegend() {
  HWND list = item(kLegend);
  for (size_t i = 0; i < report_.legend.size(); ++i) {
    const std::wstring label = wide(report_.legend[i].label);
    // Column i stands for legend entry i, the numbering fillOf relies on; 16 pixels are added to
    // the text's width.
    const auto width = SendMessageW(list, LVM_GETSTRINGWIDTHW, 0, reinterpret_cast<LPARAM>(label.c_str())) + 16;
    addColumn(list, static_cast<int>(i), report_.legend[i].label, static_cast<int>(width));
  }
  addRows(list, 1);
  for (size_t i = 0; i < report_.legend.size(); ++i) setText(list, 0, static_cast<int>(i), report_.legend[i].label);
}

// Stacks the headers above the data, as ordinary list rows: one per band level, then the columns'
// captions, then the report's rows. With two band levels these are rows 0 and 1, row 2, and rows 3
// onwards. List column 0 holds the row labels, so report column c stands at c + 1.
void GridReportWindow::fillGrid() {
  HWND list = item(kGrid);
  const size_t columns = report_.columns.size() + 1;
  const size_t rows = static_cast<size_t>(headerRows()) + report_.rows.size();
  // Cells start with no state and no details, and those that a short report row leaves out stay
  // that way.
  gridStates_.assign(rows, std::vector<int>(columns, plat::GridCell::kNoState));
  gridDetails_.assign(rows, std::vector<std::string>(columns));
  const std::wstring widest = wide(report_.rowHeader);
  // Column 0 is measured from the row header's text alone and is at least 40 pixels wide; the
  // autosizing further down starts at column 1.
  const auto labelWidth = SendMessageW(list, LVM_GETSTRINGWIDTHW, 0, reinterpret_cast<LPARAM>(widest.c_str())) + 16;
  addColumn(list, 0, report_.rowHeader, static_cast<int>(std::max<LRESULT>(labelWidth, 40)));
  for (size_t c = 0; c < report_.columns.size(); ++c) addColumn(list, gridColumn(static_cast<int>(c)), report_.columns[c], 40);
  addRows(list, rows);
  // The bands: each caption over the first of its columns, the band shaded.
  for (size_t level = 0; level < report_.bands.size(); ++level) {
    // Bands are laid end to end from column 1: spans of 3 and 2 put their captions in columns 1
    // and 4 and shade 1 to 3 and 4 to 5. A level's spans may add up to no more than the report's
    // columns, as they index gridStates_ directly.
    int at = 1;
    for (const plat::GridBand& band : report_.bands[level]) {
      setText(list, static_cast<int>(level), at, band.caption);
      for (int i = 0; i < band.span; ++i) gridStates_[level][static_cast<size_t>(at + i)] = kHeaderShade;
      at += band.span;
    }
  }
  const int kinds = headerRows() - 1;
  setText(list, 0, 0, report_.rowHeader);
  for (size_t c = 0; c < report_.columns.size(); ++c) {
    setText(list, kinds, gridColumn(static_cast<int>(c)), report_.columns[c]);
    gridStates_[static_cast<size_t>(kinds)][c + 1] = kHeaderShade;
  }
  for (int r = 0; r < headerRows(); ++r) gridStates_[static_cast<size_t>(r)][0] = kHeaderShade;
  for (size_t r = 0; r < report_.rows.size(); ++r) {
    const plat::GridRow& row = report_.rows[r];
    const int at = gridRow(static_cast<int>(r));
    setText(list, at, 0, row.label);
    gridStates_[static_cast<size_t>(at)][0] = kHeaderShade;
    for (size_t c = 0; c < row.cells.size() && c < report_.columns.size(); ++c) {
      setText(list, at, gridColumn(static_cast<int>(c)), row.cells[c].text);
      gridStates_[static_cast<size_t>(at)][c + 1] = row.cells[c].state;
      gridDetails_[static_cast<size_t>(at)][c + 1] = row.cells[c].details;
    }
  }
  // Each band's caption shown whole over its columns where it can be.
  for (size_t c = 1; c < columns; ++c) SendMessageW(list, LVM_SETCOLUMNWIDTH, c, LVSCW_AUTOSIZE);
  // Runs after the autosizing, which would otherwise undo this minimum of 34 pixels for columns
  // with short texts.
  for (size_t c = 1; c < columns; ++c)
    if (SendMessageW(list, LVM_GETCOLUMNWIDTH, c, 0) < 34) SendMessageW(list, LVM_SETCOLUMNWIDTH, c, 34);
}

// The list has a single column, so an entry shows its label and takes state and details from its
// first cell; an entry without cells keeps kNoState.
void GridReportWindow::fillAside() {
  HWND list = item(kAside);
  addColumn(list, 0, report_.asideCaption, kSideWidth - 24);
  addRows(list, report_.aside.size());
  asideStates_.assign(report_.aside.size(), std::vector<int>(1, plat::GridCell::kNoState));
  asideDetails_.assign(report_.aside.size(), std::vector<std::string>(1));
  for (size_t r = 0; r < report_.aside.size(); ++r) {
    setText(list, static_cast<int>(r), 0, report_.aside[r].label);
    if (!report_.aside[r].cells.empty()) {
      asideStates_[r][0] = report_.aside[r].cells[0].state;
      asideDetails_[r][0] = report_.aside[r].cells[0].details;
    }
  }
}

long long GridReportWindow::fillOf(int control, int row, int column) const {
  if (control == kLegend)
    return row == 0 && column >= 0 && static_cast<size_t>(column) < report_.legend.size()
               ? report_.legend[static_cast<size_t>(column)].rgb
               : -1;
  const auto& states = control == kGrid ? gridStates_ : asideStates_;
  if (row < 0 || static_cast<size_t>(row) >= states.size() || column < 0 ||
      static_cast<size_t>(column) >= states[static_cast<size_t>(row)].size())
    return -1;
  const int state = states[static_cast<size_t>(row)][static_cast<size_t>(column)];
  // Has to precede the test for negative states, which would turn the header shade into the list's
  // own colour.
  if (state == kHeaderShade) return 0xEEEEEE;
  // A state is an index into the legend: with four entries, state 3 takes the last one's colour
  // and state 4 gives -1.
  if (state < 0 || static_cast<size_t>(state) >= report_.legend.size()) return -1;
  return report_.legend[static_cast<size_t>(state)].rgb;
}

void GridReportWindow::showDetails(int control, int row, int column) {
  const auto& details = control == kGrid ? gridDetails_ : asideDetails_;
  if (row < 0 || static_cast<size_t>(row) >= details.size() || column < 0 ||
      static_cast<size_t>(column) >= details[static_cast<size_t>(row)].size())
    return;
  const std::string& text = details[static_cast<size_t>(row)][static_cast<size_t>(column)];
  // A cell without details leaves the pane as it is, so the last text shown stays readable while
  // the mouse crosses headers and blanks.
  if (!text.empty()) SetWindowTextW(item(kDetails), wide(withCrLf(text)).c_str());
}

// Places summary and legend from the top and the button from the bottom, then shares what lies
// between. For a 900 by 640 client area, one summary line and a filled aside, top is 60 and bottom
// 601; the grid is 598 wide, the aside 180 high, and the details start at 246. With an empty aside
// they start at 60.
void GridReportWindow::layOut() {
  HWND close = item(kCloseButton);
  // WM_SIZE already arrives while the dialog is being sized, before build has run. The button is
  // the last control created, so once it exists the others have had their turn.
  if (!close) return;
  RECT client{};
  GetClientRect(handle(), &client);
  const int lines = static_cast<int>(report_.summary.size());
  const int summaryHeight = std::max(1, lines) * 16;
  MoveWindow(item(kSummary), kMargin, kMargin, client.right - 2 * kMargin, summaryHeight, TRUE);
  const int legendTop = kMargin + summaryHeight + kSpacing;
  MoveWindow(item(kLegend), kMargin, legendTop, client.right - 2 * kMargin, kLegendHeight, TRUE);
  const int top = legendTop + kLegendHeight + kSpacing;
  const int buttonTop = client.bottom - kMargin - kButtonHeight;
  MoveWindow(close, client.right - kMargin - kButtonWidth, buttonTop, kButtonWidth, kButtonHeight, TRUE);
  const int bottom = buttonTop - kSpacing;
  const int sideLeft = client.right - kMargin - kSideWidth;
  MoveWindow(item(kGrid), kMargin, top, sideLeft - kSpacing - kMargin, bottom - top, TRUE);
  const int asideHeight = report_.aside.empty() ? 0 : (bottom - top) / 3;
  ShowWindow(item(kAside), report_.aside.empty() ? SW_HIDE : SW_SHOW);
  MoveWindow(item(kAside), sideLeft, top, kSideWidth, asideHeight, TRUE);
  const int detailsTop = top + asideHeight + (asideHeight ? kSpacing : 0);
  MoveWindow(item(kDetails), sideLeft, detailsTop, kSideWidth, bottom - detailsTop, TRUE);
}

// kCloseButton equals IDOK, so Enter and a click arrive under one id, and the result does not tell
// how the window was closed.
void GridReportWindow::command(int id, int) {
  // Enter (the default button), Escape and the close button.
  if (id == kCloseButton || id == IDCANCEL) end(IDOK);
}

bool GridReportWindow::message(UINT msg, WPARAM wParam, LPARAM lParam, INT_PTR& result) {
  (void)wParam;
  if (msg == WM_SIZE) {
    layOut();
    // False leaves the message to the dialog manager's default handling as well.
    return false;
  }
  if (msg == WM_GETMINMAXINFO) {
    auto* limits = reinterpret_cast<MINMAXINFO*>(lParam);
    // The limits apply to the whole window, frame and caption included, not to the client area.
    limits->ptMinTrackSize.x = 480;
    limits->ptMinTrackSize.y = 320;
    result = TRUE;
    return true;
  }
  if (msg != WM_NOTIFY) return false;
  const auto* header = reinterpret_cast<const NMHDR*>(lParam);
  const int control = static_cast<int>(header->idFrom);
  if (control != kGrid && control != kAside && control != kLegend) return false;
  // The list asks in stages, and each answer requests the next: whole list, then item, then
  // subitem. Only the last stage sets colours; without the two earlier answers it would not be
  // reached.
  if (header->code == NM_CUSTOMDRAW) {
    auto* draw = reinterpret_cast<NMLVCUSTOMDRAW*>(lParam);
    LONG_PTR answer = CDRF_DODEFAULT;
    if (draw->nmcd.dwDrawStage == CDDS_PREPAINT) {
      answer = CDRF_NOTIFYITEMDRAW;
    } else if (draw->nmcd.dwDrawStage == CDDS_ITEMPREPAINT) {
      answer = CDRF_NOTIFYSUBITEMDRAW;
    } else if (draw->nmcd.dwDrawStage == (CDDS_ITEMPREPAINT | CDDS_SUBITEM)) {
      const long long fill = fillOf(control, static_cast<int>(draw->nmcd.dwItemSpec), draw->iSubItem);
      // The list's own colours where nothing is; each cell's otherwise.
      draw->clrTextBk = fill < 0 ? GetSysColor(COLOR_WINDOW) : colourOf(static_cast<uint32_t>(fill));
      draw->clrText = fill >= 0 && isDark(static_cast<uint32_t>(fill)) ? RGB(0xFF, 0xFF, 0xFF) : RGB(0, 0, 0);
      // Not drawn as selected: the state's colour stays in sight.
      draw->nmcd.uItemState &= ~static_cast<UINT>(CDIS_SELECTED | CDIS_FOCUS);
      answer = CDRF_NEWFONT;
    }
    // A dialog procedure's return value only says that WM_NOTIFY was handled; the list reads its
    // answer from DWLP_MSGRESULT.
    SetWindowLongPtrW(handle(), DWLP_MSGRESULT, answer);
    result = TRUE;
    return true;
  }
  // The legend is left out because it has no details table, and showDetails would look its cells
  // up in the aside's.
  if (control != kLegend && (header->code == NM_CLICK || header->code == LVN_HOTTRACK)) {
    POINT at = header->code == NM_CLICK ? reinterpret_cast<const NMITEMACTIVATE*>(lParam)->ptAction
                                        : reinterpret_cast<const NMLISTVIEW*>(lParam)->ptAction;
    LVHITTESTINFO hit{};
    hit.pt = at;
    // Turns the point into a row and column; iItem is -1 where there is no item.
    SendMessageW(header->hwndFrom, LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&hit));
    if (hit.iItem >= 0) showDetails(control, hit.iItem, hit.iSubItem);
    return false;
  }
  return false;
}

}  // namespace wingui
