/*
 * Writes dialogs that have already been answered as text lines. Each method takes the outcome from
 * its caller, formats it with the DialogLines helpers that ScriptedUi also uses, and passes it to
 * line(), so a format change there reaches both.
 */
#include "headless/UiTrace.h"

#include "headless/AnswerScript.h"
#include "headless/DialogLines.h"

void UiTrace::line(const std::string& text) {
  // Without an output the calls do nothing, so callers need not check whether tracing is on.
  if (!out_) return;
  *out_ << text << '\n';
  // Flushed per line, so the lines so far are handed on even if the program stops abruptly.
  out_->flush();
}

void UiTrace::box(const std::string& caption, const std::string& text, unsigned flags, int answer) {
  line(boxLine(caption, text, flags, buttonWord(answer)));
}

void UiTrace::message(const std::string& text) { line(dialogLine({"MSG", text})); }

// A null entered means the dialog was cancelled; an empty string is a text that was entered.
void UiTrace::input(const std::string& caption, const std::string& prompt, const std::string& initial,
                    const std::string* entered) {
  line(inputLine(caption, prompt, initial, entered));
}

void UiTrace::month(int shownYear, int shownMonth, bool chosen, int year, int month) {
  line(monthLine(shownYear, shownMonth, chosen, year, month));
}

void UiTrace::shell(unsigned operation, unsigned flags, const std::string& title) {
  line(shellLine(operation, flags, title));
}

void UiTrace::caption(const std::string& text) {
  // The flag lets a first caption through even if it is empty.
  if (captionWritten_ && text == caption_) return;
  caption_ = text;
  captionWritten_ = true;
  line(dialogLine({"CAPTION", text}));
}

void UiTrace::beep() { line("BEEP"); }

void UiTrace::error(const std::string& message) { line(dialogLine({"ERROR", message})); }

void UiTrace::gridReport(const plat::GridReport& report) {
  for (const std::string& text : gridReportLines(report)) line(text);
}

void UiTrace::report(const plat::Report& report) {
  for (const std::string& text : reportLines(report)) line(text);
}
