/*
 * Answers a program's dialogs from a script and prints each dialog as a line. An asking dialog
 * first calls ask(), which carries out commands and medium changes on the way to the next real
 * answer, then checks that the answer fits, and prints its own line followed by the trailer, if
 * there is one. An answer that does not fit goes through misfit(), whose scriptBroken_ flag makes
 * every later ask() come back empty. Dialogs start from a refusing result, so a lost answer never
 * confirms anything.
 */
#include "headless/ScriptedUi.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "headless/GridHtml.h"
#include "headless/GridPng.h"

#include "platform/BoxButtons.h"
#include "platform/Ports.h"
#include "platform/WinTypes.h"

// A null script is replaced by a default one, so ask() can use answers_ without a check.
ScriptedUi::ScriptedUi(std::ostream& out, std::unique_ptr<AnswerScript> answers)
    : out_(out), answers_(answers ? std::move(answers) : std::make_unique<AnswerScript>()) {}

void ScriptedUi::writeLine(const std::string& line) {
  out_ << line + '\n';
  out_.flush();  // a driving program may be waiting for this line
}

// Turns an answer into a refusal: the result carries no answer, only the BADANSWER trailer for the
// caller to print after its dialog's line. The script's line and the reason are escaped, so a TAB
// inside them cannot pass for a field separator.
ScriptedUi::Asked ScriptedUi::misfit(const ScriptAnswer& answer, const std::string& reason) {
  scriptBroken_ = true;
  answerMissing_ = true;
  return {std::nullopt, "BADANSWER\t" + std::to_string(answer.lineNumber) + "\t" +
                            escapeField(answer.line) + "\t" + escapeField(reason)};
}

// Run and Medium entries are consumed here and never reach a dialog; any other readable kind is
// returned unchecked, as only the caller knows what fits. Once scriptBroken_ is set the loop is
// skipped, so nothing more is read or run and the result is NOANSWER.
ScriptedUi::Asked ScriptedUi::ask() {
  while (!scriptBroken_) {
    auto answer = answers_->next();
    if (!answer) break;
    if (answer->kind == ScriptAnswer::Kind::Invalid) return misfit(*answer, answer->text);
    if (answer->kind == ScriptAnswer::Kind::Run) {
      // The command's own output would mix with the dialog lines: it goes
      // where the command sends it, and only its outcome is a line here.
      const bool ran = std::system(answer->text.c_str()) == 0;
      // Printed while the answer is still being sought, so a RUN line comes before the line of the
      // dialog that asked.
      writeLine(dialogLine({"RUN", answer->text, ran ? "ok" : "failed"}));
      if (!ran) return misfit(*answer, "the command failed");
      continue;
    }
    if (answer->kind != ScriptAnswer::Kind::Medium) return {std::move(answer), {}};
    if (plat::ports().volumes == nullptr)
      return misfit(*answer, "no drives to change a medium in");
    // A successful change prints nothing and the loop goes on to the next entry; a failed one
    // costs the waiting dialog its answer.
    if (!plat::volumes().changeMedium(answer->drive, answer->hostFolder)) {
      const std::string why = plat::lastError().message;
      return misfit(*answer, std::string("the medium of ") + answer->drive + ": cannot be changed" +
                                 (why.empty() ? "" : ": " + why));
    }
  }
  answerMissing_ = true;
  return {std::nullopt, "NOANSWER"};
}

// Shared by message boxes and the shell's questions. A box with a single button never calls ask(),
// so it uses up no script entry and returns what refusingAnswer() gives for its flags.
int ScriptedUi::box(const std::string& text, const std::string& caption, unsigned flags) {
  int result = plat::refusingAnswer(flags);
  Asked asked;
  if (plat::boxButtons(flags).size() > 1) {
    asked = ask();
    if (asked.answer && asked.answer->kind == ScriptAnswer::Kind::Button &&
        plat::boxOffers(flags, asked.answer->button))
      result = asked.answer->button;
    else if (asked.answer)
      asked = misfit(*asked.answer, "the box offers other buttons");
  }
  // The line names the button chosen, so it can be written only after asking; the trailer must
  // follow it.
  writeLine(boxLine(caption, text, flags, buttonWord(result)));
  if (!asked.trailer.empty()) writeLine(asked.trailer);
  return result;
}

void ScriptedUi::setMainCaption(const std::string& caption) {
  // captionShown_ lets the very first caption through even when it is empty and so equal to the
  // initial caption_.
  if (captionShown_ && caption == caption_) return;
  caption_ = caption;
  captionShown_ = true;
  writeLine(dialogLine({"CAPTION", caption}));
}

int ScriptedUi::messageBox(const std::string& text, const std::string& caption, unsigned flags) {
  return box(text, caption, flags);
}

void ScriptedUi::showMessage(const std::string& text) { writeLine(dialogLine({"MSG", text})); }

bool ScriptedUi::inputQuery(const std::string& caption, const std::string& prompt, std::string& value) {
  // Kept because value may be overwritten below, while the INPUT line shows both the initial and
  // the entered text.
  const std::string initial = value;
  Asked asked = ask();
  bool entered = false;
  if (asked.answer) {
    const ScriptAnswer& a = *asked.answer;
    if (a.kind == ScriptAnswer::Kind::Text) {
      value = a.text;
      entered = true;
    } else if (a.kind == ScriptAnswer::Kind::Button && a.button == plat::IDOK) {
      entered = true;  // confirmed with the initial value
    } else if (!(a.kind == ScriptAnswer::Kind::Button && a.button == plat::IDCANCEL)) {
      // The reference a points into asked, so it must not be read once this assignment has
      // replaced the answer. misfit() has already copied what it needs by then.
      asked = misfit(a, "the input dialog wants text STRING, ok or cancel");
    }
  }
  // A null pointer marks a cancelled input, which keeps it distinct from an empty text entered. On
  // cancel, value is left as the caller passed it.
  writeLine(inputLine(caption, prompt, initial, entered ? &value : nullptr));
  if (!asked.trailer.empty()) writeLine(asked.trailer);
  return entered;
}

void ScriptedUi::messageBeep(unsigned) { writeLine("BEEP"); }

void ScriptedUi::showException(const std::string& message) { writeLine(dialogLine({"ERROR", message})); }

int ScriptedUi::showMonthDialog(plat::MonthDialogLogic& form) {
  // Saved before the form changes, since the MONTH line reports the month shown next to the one
  // chosen.
  const int shownYear = form.seYear, shownMonth = form.seMonth;
  Asked asked = ask();
  int result = plat::IDCANCEL;
  if (asked.answer) {
    const ScriptAnswer& a = *asked.answer;
    // The form is changed only by a month whose year is in range. A year outside it, such as 2104,
    // falls through to the second Month branch, which reports the limits and leaves the form
    // alone.
    if (a.kind == ScriptAnswer::Kind::Month && a.year >= plat::MonthDialogLogic::kMinYear &&
        a.year <= plat::MonthDialogLogic::kMaxYear) {
      form.seYear = a.year;
      form.seMonth = a.month;
      result = plat::IDOK;
    } else if (a.kind == ScriptAnswer::Kind::Button && a.button == plat::IDOK) {
      result = plat::IDOK;  // the month shown
    } else if (a.kind == ScriptAnswer::Kind::Month) {
      asked = misfit(a, "the month dialog offers the years " + std::to_string(plat::MonthDialogLogic::kMinYear) +
                            ".." + std::to_string(plat::MonthDialogLogic::kMaxYear));
    } else if (!(a.kind == ScriptAnswer::Kind::Button && a.button == plat::IDCANCEL)) {
      asked = misfit(a, "the month dialog wants month YYYY-MM, ok or cancel");
    }
  }
  writeLine(monthLine(shownYear, shownMonth, result == plat::IDOK, form.seYear, form.seMonth));
  if (!asked.trailer.empty()) writeLine(asked.trailer);
  return result;
}

void ScriptedUi::showReport(const plat::Report& report) {
  for (const std::string& line : reportLines(report)) writeLine(line);
}

void ScriptedUi::setPictureFiles(std::string htmlPath, std::string pngPath) {
  htmlPath_ = std::move(htmlPath);
  pngPath_ = std::move(pngPath);
}

// The lines are printed first, so they appear even when a picture file fails. The two files are
// tried independently, and a failure of either sets pictureFailed_, which later successes do not
// clear.
void ScriptedUi::showGridReport(const plat::GridReport& report) {
  for (const std::string& line : gridReportLines(report)) writeLine(line);
  if (!htmlPath_.empty()) {
    std::ofstream out(htmlPath_, std::ios::binary | std::ios::trunc);
    out << gridReportHtml(report);
    // Closed before the test, because buffered data may fail only when it is flushed; one check
    // then covers opening, writing and closing.
    out.close();
    if (!out) {
      pictureFailed_ = true;
      writeLine(dialogLine({"ERROR", "cannot write " + htmlPath_}));
    }
  }
  if (!pngPath_.empty()) {
    if (auto written = writeGridPng(report, pngPath_); !written.ok()) {
      pictureFailed_ = true;
      writeLine(dialogLine({"ERROR", "cannot write " + pngPath_ + ": " + written.error().message}));
    }
  }
}

// Takes its answer from the same script as the program's own boxes, so the script must list these
// questions in the order they come up.
int ScriptedUi::shellQuestion(const std::string& text, const std::string& caption, unsigned flags) {
  return box(text, caption, flags);
}

void ScriptedUi::shellBegin(unsigned operation, unsigned flags, const std::string& title) {
  writeLine(shellLine(operation, flags, title));
}

// A fixed size, so anything placed by it does not depend on the machine's screen.
plat::Rect ScriptedUi::workArea() { return {0, 0, 1024, 768}; }
