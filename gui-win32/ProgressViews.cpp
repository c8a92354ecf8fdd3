// Platform headers before <windows.h>: theirs name the API's constants, which
// <windows.h> makes macros.
#include "platform/BoxButtons.h"
#include "platform/WinTypes.h"

#include "gui-win32/ProgressViews.h"

#include <windows.h>
#include <commctrl.h>

#include <algorithm>

#include "gui-win32/WideText.h"

namespace wingui {
namespace {

// The height of the progress dialog's text line and bar.
constexpr int kLineHeight = 16;

}  // namespace

// Keeps a reference, so the form has to outlive the view.
ArchiveProgressView::ArchiveProgressView(plat::ProgressDialogLogic& form) : form_(form) {}

DialogWindow::Frame ArchiveProgressView::frame() const {
  Frame f;
  f.caption = wide(form_.Caption);
  f.clientWidth = form_.Bounds.width;
  f.clientHeight = form_.Bounds.height;
  // Assigned, not added to the default style, so nothing of that default remains.
  f.style = WS_POPUP | WS_CAPTION | DS_MODALFRAME;  // a title only: closing is the button's
  if (form_.StayOnTop) f.exStyle |= WS_EX_TOPMOST;
  return f;
}

bool ArchiveProgressView::build() {
  // The controls are created empty and without size; refresh() then places and fills them from the
  // form, so the layout is written down once.
  addControl(L"STATIC", L"", SS_CENTER | SS_NOPREFIX, kLabel, 0, 0, 0, 0);
  addControl(PROGRESS_CLASSW, L"", 0, kBar, 0, 0, 0, 0);
  addControl(L"BUTTON", L"", WS_TABSTOP, kButton, 0, 0, 0, 0);
  refresh();
  return true;
}

void ArchiveProgressView::refresh() {
  const HWND window = handle();
  // Before the window exists there is nothing to update; build() calls this again once it does.
  if (!window) return;
  SetWindowTextW(window, wide(form_.Caption).c_str());
  SetWindowPos(window, form_.StayOnTop ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  // The form's width and height are those of the client area, while SetWindowPos takes the outer
  // size, so the frame and title are added. Left and top are used as they are, for the outer
  // corner.
  RECT r{0, 0, form_.Bounds.width, form_.Bounds.height};
  AdjustWindowRectEx(&r, static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE)), FALSE,
                     static_cast<DWORD>(GetWindowLongW(window, GWL_EXSTYLE)));
  SetWindowPos(window, nullptr, form_.Bounds.left, form_.Bounds.top, r.right - r.left, r.bottom - r.top,
               SWP_NOZORDER | SWP_NOACTIVATE);
  const auto& l = form_.label;
  SetWindowTextW(item(kLabel), wide(l.Caption).c_str());
  MoveWindow(item(kLabel), l.Left, l.Top, l.Width, kLineHeight, TRUE);
  const auto& b = form_.bar;
  MoveWindow(item(kBar), b.Left, b.Top, b.Width, kLineHeight, TRUE);
  // The range goes before the position, because the bar clips a position to the range it has at
  // that moment.
  SendMessageW(item(kBar), PBM_SETRANGE32, static_cast<WPARAM>(b.Min), static_cast<LPARAM>(b.Max));
  SendMessageW(item(kBar), PBM_SETPOS, static_cast<WPARAM>(b.Position), 0);
  const auto& button = form_.button;
  SetWindowTextW(item(kButton), wide(button.Caption).c_str());
  MoveWindow(item(kButton), button.Left, button.Top, button.Width, button.Height, TRUE);
  // The button's look and the dialog's default id are separate: the style draws the heavy border,
  // DM_SETDEFID makes Enter press the button.
  SendMessageW(item(kButton), BM_SETSTYLE, button.Default ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
  if (button.Default) SendMessageW(window, DM_SETDEFID, kButton, 0);
}

// Only passes the cancel on to the form; the window is not ended here.
void ArchiveProgressView::command(int id, int code) {
  // The button, and Escape (IDCANCEL): leaving the packing running behind
  // a window the operator closed would hide it, so Escape cancels too.
  if ((id == kButton && code == BN_CLICKED) || id == IDCANCEL) form_.bnCancelClick();
}

ShellProgressWindow::ShellProgressWindow(const std::string& title) : title_(wide(title)) {}

DialogWindow::Frame ShellProgressWindow::frame() const {
  Frame f;
  f.caption = title_;
  f.clientWidth = 320;
  f.clientHeight = 96;
  f.style |= WS_SYSMENU;  // closing it cancels
  return f;
}

bool ShellProgressWindow::build() {
  addControl(L"STATIC", title_, SS_LEFT | SS_NOPREFIX, kTitle, 10, 10, 300, 16);
  HWND bar = addControl(PROGRESS_CLASSW, L"", 0, kBar, 10, 32, 300, 16);
  // The bar counts in thousandths: byte counts do not fit its range.
  SendMessageW(bar, PBM_SETRANGE32, 0, 1000);
  addControl(L"BUTTON", wide(plat::boxButtonText(IDCANCEL)), WS_TABSTOP, kCancel, (320 - 75) / 2, 60, 75, 25);
  return true;
}

// Counts beyond the total show as a full bar, and a total of 0 as an empty one instead of dividing
// by zero. 512 of 2048 gives 512 * 1000 / 2048 = 250.
void ShellProgressWindow::setProgress(unsigned long long done, unsigned long long total) {
  const int permille = total == 0 ? 0 : static_cast<int>(std::min(done, total) * 1000 / total);
  SendMessageW(item(kBar), PBM_SETPOS, static_cast<WPARAM>(permille), 0);
}

// The cancel only sets a flag and hides the window at once; the operation has to ask cancelled()
// to learn of it. The window is not ended here, so setProgress still has its bar meanwhile. As
// kCancel is IDCANCEL, Escape takes the same path.
void ShellProgressWindow::command(int id, int) {
  if (id == kCancel) {
    cancelled_ = true;
    ShowWindow(handle(), SW_HIDE);
  }
}

}  // namespace wingui
