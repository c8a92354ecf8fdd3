// ScriptedUi: the Ui port of a headless run.
//
// Every dialog prints one line, fields separated by a TAB, each field with
// CR, LF, TAB and backslash escaped as \r \n \t \\:
//   BOX      caption  text  flags (0x hex)  answer word
//   MSG      text
//   INPUT    caption  prompt  initial value  text entered, or <cancel>
//   MONTH    month shown (yyyy-mm)  month chosen, or cancel
//   SHELL    copy|delete  flags (0x hex)  progress title
//   CAPTION  text            (each time the main window's caption changes)
//   BEEP
//   ERROR    message         (an exception that reached the default handler)
//   REPORT   caption         (a report window; then, for each of its tables:)
//   TABLE    caption  column header ...
//   ROW      cell ...        (one line per row of the table above)
//   GRID     caption         (a picture of coloured cells; then SUMMARY,
//                             LEGEND, CELL and ASIDE lines: DialogLines.h)
// The shell's own questions are BOX lines; MB_SHELL_YESTOALL in their flags
// says "Yes to all" is offered.
//
// Answers come from an AnswerScript, one per asking dialog; a box with only
// an OK button, the plain message box and a report take none. A `medium` line is
// carried out when it is met while looking for the next answer.
//
// When the answers have run out, the dialog gets its refusing answer
// (Cancel, else No; cancel for the input and month dialogs), the line
// NOANSWER follows its line, and answerMissing() turns true.
//
// An answer that does not fit its dialog (`yes` to an OK/Cancel box, `text`
// to a month dialog, a month outside 1998..2103, an unreadable line, a
// medium change that fails) is a script error: the dialog gets its refusing
// answer, its line is followed by BADANSWER, the script line number, the
// line and the reason, and every later dialog is refused as if the answers
// had run out: after a misread answer, the rest of the script no longer
// lines up with the dialogs, and going on could confirm what was meant to
// be refused. answerMissing() turns true as well.
#pragma once

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "headless/AnswerScript.h"
#include "headless/DialogLines.h"
#include "platform/RefusingUi.h"

class ScriptedUi : public plat::RefusingUi {
 public:
  ScriptedUi(std::ostream& out, std::unique_ptr<AnswerScript> answers);

  /// Some dialog went without its answer (ran out, or a script error).
  bool answerMissing() const { return answerMissing_; }

  /// Host paths where each picture shown is also written, as an HTML page
  /// and as a PNG image ("" for neither).
  void setPictureFiles(std::string htmlPath, std::string pngPath);
  /// A picture file could not be written (an ERROR line said why).
  bool pictureFailed() const { return pictureFailed_; }

  void setMainCaption(const std::string& caption) override;

  int messageBox(const std::string& text, const std::string& caption, unsigned flags) override;
  void showMessage(const std::string& text) override;
  bool inputQuery(const std::string& caption, const std::string& prompt, std::string& value) override;
  void messageBeep(unsigned type) override;
  void showException(const std::string& message) override;

  int showMonthDialog(plat::MonthDialogLogic& form) override;
  void showReport(const plat::Report& report) override;
  void showGridReport(const plat::GridReport& report) override;

  int shellQuestion(const std::string& text, const std::string& caption, unsigned flags) override;
  void shellBegin(unsigned operation, unsigned flags, const std::string& title) override;
  plat::Rect workArea() override;

 private:
  // Outcome of asking the script for the answer to one dialog.
  struct Asked {
    std::optional<ScriptAnswer> answer;  // nullopt: ran out or script error
    std::string trailer;                 // NOANSWER / BADANSWER line to print after the dialog's
  };
  Asked ask();
  Asked misfit(const ScriptAnswer& answer, const std::string& reason);
  int box(const std::string& text, const std::string& caption, unsigned flags);
  void writeLine(const std::string& line);

  std::ostream& out_;
  std::unique_ptr<AnswerScript> answers_;
  bool answerMissing_ = false;
  bool scriptBroken_ = false;
  std::string caption_;
  bool captionShown_ = false;
  std::string htmlPath_, pngPath_;
  bool pictureFailed_ = false;
};
