// Win32Ui: the Ui port of the Windows desktop program, with Win32 windows:
// message boxes (MessageBoxW), the plain message box, the input dialog,
// the month dialog, the About window, the report window, the shell's
// questions and progress window, the engine's progress dialog, the main
// window's caption, and the start-up probe for the processing software's
// window (FindWindowW).
// Every dialog can also be written to a trace in the headless driver's line
// format (headless/UiTrace.h), for support and for comparing runs.
#pragma once

#include <map>
#include <memory>
#include <ostream>
#include <string>

#include "headless/UiTrace.h"
#include "platform/Ui.h"

#include <windows.h>

namespace wingui {

class ArchiveProgressView;
class ShellProgressWindow;

class Win32Ui final : public plat::Ui {
 public:
  Win32Ui();
  ~Win32Ui() override;

  /// The main window: owner of the boxes, target of the caption.
  void setMainWindow(HWND window) { main_ = window; }
  /// A command has returned: progress windows it left open go away (their
  /// forms lived inside the command).
  void commandFinished();
  /// Every dialog from now on also written as a line to `out` (nullptr: no trace).
  void setTrace(std::ostream* out) { trace_.setOutput(out); }

  bool findWindowByClass(const std::string& className) override;
  void setApplicationTitle(const std::string& title) override;
  std::string applicationTitle() override;
  void setMainCaption(const std::string& caption) override;

  int messageBox(const std::string& text, const std::string& caption, unsigned flags) override;
  void showMessage(const std::string& text) override;
  bool inputQuery(const std::string& caption, const std::string& prompt, std::string& value) override;
  void messageBeep(unsigned type) override;
  void showException(const std::string& message) override;

  int showMonthDialog(plat::MonthDialogLogic& form) override;
  void showAboutBox(plat::AboutBoxLogic& box) override;
  void showReport(const plat::Report& report) override;
  void showGridReport(const plat::GridReport& report) override;

  int shellQuestion(const std::string& text, const std::string& caption, unsigned flags) override;
  void shellBegin(unsigned operation, unsigned flags, const std::string& title) override;
  bool shellProgress(unsigned long long done, unsigned long long total) override;
  void shellEnd() override;

  void progressShow(plat::ProgressDialogLogic& form) override;
  void progressHide(plat::ProgressDialogLogic& form) override;
  void progressUpdate(plat::ProgressDialogLogic& form) override;
  plat::Rect workArea() override;
  plat::Rect mainWindowRect() override;
  void processMessages() override;

 private:
  /// The window a new dialog stands over: the thread's active window (a
  /// dialog already open), else the main window.
  HWND owner() const;

  HWND main_ = nullptr;
  std::string title_;
  bool titleSet_ = false;
  std::unique_ptr<ShellProgressWindow> shellProgress_;
  bool shellDisabledMain_ = false;
  std::map<plat::ProgressDialogLogic*, std::unique_ptr<ArchiveProgressView>> progress_;
  UiTrace trace_;
};

}  // namespace wingui
