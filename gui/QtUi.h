// QtUi: the Ui port of the desktop program, with real Qt windows: message
// boxes, the plain message box, the input dialog, the month dialog, the
// About window, the report window, the shell's questions and progress
// window, the engine's progress dialog, the main window's caption, and the
// start-up probe for the processing software's window (X11; see
// WindowProbe.h).
//
// Every dialog can also be written to a trace in the headless driver's line
// format (UiTrace.h), for support and for comparing runs.
#pragma once

#include <QPointer>
#include <QWidget>
#include <map>
#include <memory>
#include <ostream>
#include <string>

#include "headless/UiTrace.h"
#include "platform/Ui.h"

namespace gui {

class ArchiveProgressView;
class ShellProgressWindow;

class QtUi final : public plat::Ui {
 public:
  QtUi();
  ~QtUi() override;

  /// The main window: owner of the boxes, target of the caption.
  void setMainWindow(QWidget* window);
  /// Writes every dialog as a line to `out` (nullptr: no trace).
  void setTrace(std::ostream* out) { trace_.setOutput(out); }
  /// A command has returned: progress windows it left open go away (their
  /// forms lived inside the command).
  void commandFinished();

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
  QWidget* owner() const;

  QPointer<QWidget> main_;
  std::string title_;
  bool titleSet_ = false;
  UiTrace trace_;
  QPointer<ShellProgressWindow> shellProgress_;
  std::map<plat::ProgressDialogLogic*, QPointer<ArchiveProgressView>> progress_;
};

}  // namespace gui
