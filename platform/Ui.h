// Port: everything the logic shows to, or asks of, the operator.
//
// The desktop program implements it with real windows; the headless driver
// prints each dialog as a line and takes answers from a script. The logic
// never shows a window itself.
#pragma once

#include <string>

#include "platform/Dialogs.h"
#include "platform/GridReport.h"
#include "platform/Rect.h"
#include "platform/Report.h"

namespace plat {

/// Answer of the shell's replace question meaning "Yes to all".
inline constexpr int IDYESTOALL = 10;
/// Pseudo flag of a shell question that offers "Yes to all" besides
/// Yes / No / Cancel (never passed to a real MessageBox).
inline constexpr unsigned MB_SHELL_YESTOALL = 0x10000;

class Ui {
 public:
  virtual ~Ui();

  // --- start-up -----------------------------------------------------------
  /// FindWindow by class name: whether a top-level window of that class
  /// exists.
  virtual bool findWindowByClass(const std::string& className) = 0;
  /// The application title, caption of every plain message box.
  virtual void setApplicationTitle(const std::string& title) = 0;
  virtual std::string applicationTitle() = 0;
  /// The main window's caption (the status line).
  virtual void setMainCaption(const std::string& caption) = 0;

  // --- boxes --------------------------------------------------------------
  /// The application's message box; answers IDOK, IDCANCEL, IDYES, IDNO.
  virtual int messageBox(const std::string& text, const std::string& caption, unsigned flags) = 0;
  /// ShowMessage: text, OK button, the application title as caption.
  virtual void showMessage(const std::string& text) = 0;
  /// InputQuery: true and the text entered, or false when cancelled.
  virtual bool inputQuery(const std::string& caption, const std::string& prompt,
                          std::string& value) = 0;
  /// MessageBeep.
  virtual void messageBeep(unsigned type) = 0;
  /// The default exception handler: shows the message of an exception that
  /// escaped a command; the program goes on.
  virtual void showException(const std::string& message) = 0;

  // --- month dialog -------------------------------------------------------
  /// Shows the month dialog modally over the form's state; the view drives
  /// the form's handlers. Answers the modal result (IDOK or IDCANCEL).
  virtual int showMonthDialog(MonthDialogLogic& form) = 0;

  // --- About window -------------------------------------------------------
  /// Shows the About window modally over the box's state; the view forwards
  /// clicks and keys to its handlers and closes when the box is closed.
  /// A front end without windows shows nothing.
  virtual void showAboutBox(AboutBoxLogic& box) { (void)box; }

  // --- reports --------------------------------------------------------------
  /// Shows a report's tables modally, read-only, until the operator closes
  /// it; it asks nothing.
  virtual void showReport(const Report& report) = 0;
  /// Shows a picture of coloured cells with its legend modally, read-only,
  /// each cell's details on hover or selection, until the operator closes
  /// it; it asks nothing.
  virtual void showGridReport(const GridReport& report) = 0;

  // --- shell operations ---------------------------------------------------
  /// One of the shell's own questions (replace, delete, create folder):
  /// flags as a message box, plus MB_SHELL_YESTOALL. Answers IDYES, IDNO,
  /// IDCANCEL or IDYESTOALL.
  virtual int shellQuestion(const std::string& text, const std::string& caption, unsigned flags) = 0;
  /// A shell operation begins ("copy"/"delete", flags, progress title);
  /// with FOF_SIMPLEPROGRESS its progress window opens.
  virtual void shellBegin(unsigned operation, unsigned flags, const std::string& title) = 0;
  /// Progress of the shell operation; false when the operator cancelled.
  virtual bool shellProgress(unsigned long long done, unsigned long long total) = 0;
  virtual void shellEnd() = 0;

  // --- archive progress dialog --------------------------------------------
  /// Shows, hides or repaints the view of a progress dialog; the view calls
  /// the form's cancel handler when its button is clicked.
  virtual void progressShow(ProgressDialogLogic& form) = 0;
  virtual void progressHide(ProgressDialogLogic& form) = 0;
  virtual void progressUpdate(ProgressDialogLogic& form) = 0;
  /// The desktop work area and the main window's frame (empty when none).
  virtual Rect workArea() = 0;
  virtual Rect mainWindowRect() = 0;

  /// Application.ProcessMessages: lets pending window events run.
  virtual void processMessages() = 0;
};

}  // namespace plat
