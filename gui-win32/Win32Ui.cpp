// Platform headers before <windows.h>: theirs name the API's constants, which
// <windows.h> makes macros.
#include "platform/WinTypes.h"

#include "gui-win32/Win32Ui.h"

#include <windows.h>
#include <commctrl.h>

#include "gui-win32/AboutWindow.h"
#include "gui-win32/DialogWindow.h"
#include "gui-win32/GridReportWindow.h"
#include "gui-win32/InputBox.h"
#include "gui-win32/MessageBoxes.h"
#include "gui-win32/MonthDialog.h"
#include "gui-win32/ProgressViews.h"
#include "gui-win32/ReportWindow.h"
#include "gui-win32/WideText.h"
#include "platform/win32/WindowProbe.h"

namespace wingui {

// Registers the common control classes, among them the tab control and list view that ReportWindow
// creates. This has to happen before such a control is made, so the object must exist before the
// first dialog.
Win32Ui::Win32Ui() {
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_UPDOWN_CLASS | ICC_PROGRESS_CLASS | ICC_STANDARD_CLASSES |
                                                      ICC_TAB_CLASSES | ICC_LISTVIEW_CLASSES};
  InitCommonControlsEx(&controls);
}

// Defined here and not in the header, because destroying the unique_ptr members needs the complete
// progress window classes, which the header only declares.
Win32Ui::~Win32Ui() = default;

HWND Win32Ui::owner() const {
  const HWND active = GetActiveWindow();  // of this thread only
  // A disabled active window is passed over for the main window. Before setMainWindow() that is
  // null, and the box then has no owner.
  if (active && IsWindowEnabled(active)) return active;
  return main_;
}

void Win32Ui::commandFinished() {
  // The views are keyed by the address of their form. An entry left behind could be taken for the
  // view of a later form that happens to get the same address.
  progress_.clear();
  shellEnd();
}

// --- start-up ------------------------------------------------------------------

bool Win32Ui::findWindowByClass(const std::string& className) {
  return plat::win32::windowOfClassExists(className);
}

void Win32Ui::setApplicationTitle(const std::string& title) {
  title_ = title;
  // A separate flag, so that a title set to an empty text still counts as set.
  titleSet_ = true;
}

std::string Win32Ui::applicationTitle() {
  if (titleSet_) return title_;
  // Until the program sets its title, the platform's default: the name of
  // the program file without its extension.
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring name = path;
  // Without a separator find_last_of gives npos, and npos + 1 wraps to 0, which keeps the whole
  // name. A path ending in \talvero.exe becomes talvero.exe here and talvero below.
  name = name.substr(name.find_last_of(L"\\/") + 1);
  return narrow(name.substr(0, name.find_last_of(L'.')));
}

void Win32Ui::setMainCaption(const std::string& caption) {
  trace_.caption(caption);
  if (main_) SetWindowTextW(main_, wide(caption).c_str());
}

// --- boxes -----------------------------------------------------------------------

int Win32Ui::messageBox(const std::string& text, const std::string& caption, unsigned flags) {
  const int answer = showMessageBox(owner(), caption, text, flags);
  trace_.box(caption, text, flags, answer);
  return answer;
}

void Win32Ui::showMessage(const std::string& text) {
  (void)showMessageBox(owner(), applicationTitle(), text, MB_OK);
  trace_.message(text);
}

bool Win32Ui::inputQuery(const std::string& caption, const std::string& prompt, std::string& value) {
  // The input box gets value by reference, so the starting text is copied first for the trace. A
  // cancelled input is traced with a null pointer in place of a text.
  const std::string initial = value;
  const bool entered = showInputBox(owner(), caption, prompt, value);
  trace_.input(caption, prompt, initial, entered ? &value : nullptr);
  return entered;
}

void Win32Ui::messageBeep(unsigned type) {
  trace_.beep();
  MessageBeep(type);
}

void Win32Ui::showException(const std::string& message) {
  // Traced before the box opens, so the line is passed on even while the box still waits for an
  // answer.
  trace_.error(message);
  (void)showMessageBox(owner(), applicationTitle(), message, MB_ICONERROR);
}

// --- dialogs ---------------------------------------------------------------------

int Win32Ui::showMonthDialog(plat::MonthDialogLogic& form) {
  // The dialog works on the form itself, so the month it opened with is noted before it runs.
  const int shownYear = form.seYear, shownMonth = form.seMonth;
  MonthDialog dialog(form);
  // Any result other than IDOK counts as a cancel, so callers see just two values.
  const int result = dialog.runModal(owner()) == IDOK ? IDOK : IDCANCEL;
  trace_.month(shownYear, shownMonth, result == IDOK, form.seYear, form.seMonth);
  return result;
}

void Win32Ui::showAboutBox(plat::AboutBoxLogic& box) {
  AboutWindow window(box);
  window.runModal(owner());
}

void Win32Ui::showReport(const plat::Report& report) {
  ReportWindow window(report);
  window.runModal(owner());
  trace_.report(report);
}

void Win32Ui::showGridReport(const plat::GridReport& report) {
  GridReportWindow window(report);
  window.runModal(owner());
  trace_.gridReport(report);
}

// --- shell operations ------------------------------------------------------------

int Win32Ui::shellQuestion(const std::string& text, const std::string& caption, unsigned flags) {
  const int answer = showMessageBox(owner(), caption, text, flags);
  trace_.box(caption, text, flags, answer);
  return answer;
}

void Win32Ui::shellBegin(unsigned operation, unsigned flags, const std::string& title) {
  trace_.shell(operation, flags, title);
  // Ends an operation still open. This must come before the main window's state is tested below: a
  // window still disabled from the last operation would not be noted as ours and would stay
  // disabled.
  shellEnd();
  if (!(flags & FOF_SIMPLEPROGRESS)) return;
  shellProgress_ = std::make_unique<ShellProgressWindow>(title);
  shellProgress_->create(main_);
  // The shell's window is modal: the main window waits for it.
  shellDisabledMain_ = main_ && IsWindowEnabled(main_);
  // Disabled only if it was enabled, and remembered, so that shellEnd() doesn't enable a window
  // that something else had disabled.
  if (shellDisabledMain_) EnableWindow(main_, FALSE);
  ShowWindow(shellProgress_->handle(), SW_SHOW);
  DialogWindow::processPending();
}

bool Win32Ui::shellProgress(unsigned long long done, unsigned long long total) {
  if (!shellProgress_) return true;
  shellProgress_->setProgress(done, total);
  // Handles waiting input before cancelled() is read, so a cancel among it counts in this same
  // call. Without a progress window the answer is always to go on.
  DialogWindow::processPending();
  return !shellProgress_->cancelled();
}

void Win32Ui::shellEnd() {
  // Enabled before the progress window is destroyed; otherwise Windows could find no enabled
  // window here to activate and would bring another program to the front. Without an operation
  // open this method does nothing.
  if (shellDisabledMain_) EnableWindow(main_, TRUE);
  shellDisabledMain_ = false;
  shellProgress_.reset();
}

// --- archive progress dialog -----------------------------------------------------

void Win32Ui::progressShow(plat::ProgressDialogLogic& form) {
  // The first show of a form adds an empty entry, filled just below. Later shows find the same
  // view and reuse it.
  std::unique_ptr<ArchiveProgressView>& view = progress_[&form];
  if (!view) {
    view = std::make_unique<ArchiveProgressView>(form);
    view->create(main_);
  }
  view->refresh();
  ShowWindow(view->handle(), SW_SHOW);
  DialogWindow::processPending();
}

void Win32Ui::progressHide(plat::ProgressDialogLogic& form) {
  const auto found = progress_.find(&form);
  // The view is hidden but kept for the next progressShow(). Using find() means an unknown form
  // adds no entry.
  if (found != progress_.end() && found->second) ShowWindow(found->second->handle(), SW_HIDE);
}

void Win32Ui::progressUpdate(plat::ProgressDialogLogic& form) {
  const auto found = progress_.find(&form);
  if (found != progress_.end() && found->second) found->second->refresh();
}

plat::Rect Win32Ui::workArea() {
  RECT area{};
  if (!SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0)) return {};
  // Turns edges into position and size: 60, 0, 1920, 1040 becomes 60, 0 with a width of 1860 and a
  // height of 1040.
  return {area.left, area.top, area.right - area.left, area.bottom - area.top};
}

plat::Rect Win32Ui::mainWindowRect() {
  RECT frame{};
  // A missing or hidden main window gives an empty rectangle, the same as a failed call.
  if (!main_ || !IsWindowVisible(main_) || !GetWindowRect(main_, &frame)) return {};
  return {frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top};
}

void Win32Ui::processMessages() { DialogWindow::processPending(); }

}  // namespace wingui
