/*
 * Formats UI events as text, one line per event with fields separated by tabs. The public methods
 * turn their arguments into fields, and line() joins and writes them, or does nothing when no
 * output is set. The first field names the kind of event.
 */
#include "gui/UiTrace.h"

#include <cstdio>

#include "app/AnswerScript.h"
#include "app/ScriptedUi.h"
#include "platform/WinTypes.h"

namespace gui {
namespace {

// For example, 48 becomes "0x30".
std::string hex(unsigned value) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%X", value);
  return buf;
}

// For example, year 2024 and month 3 become "2024-03".
std::string yearMonth(int year, int month) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02d", year, month);
  return buf;
}

}  // namespace

void UiTrace::line(const std::vector<std::string_view>& fields) {
  if (!out_) return;
  std::string text;
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) text += '\t';
    // The first field is a fixed word from this code and goes out as it is; the others carry
    // outside text and pass through escapeField.
    text += i == 0 ? std::string(fields[i]) : escapeField(fields[i]);
  }
  *out_ << text << '\n';
  // Flushed line by line, so that a run that ends abruptly keeps what it had traced.
  out_->flush();
}

void UiTrace::box(const std::string& caption, const std::string& text, unsigned flags, int answer) {
  // The fields are views; the temporary strings behind them last until this call returns, so
  // line() must not keep the views.
  line({"BOX", caption, text, hex(flags), buttonWord(answer)});
}

void UiTrace::message(const std::string& text) { line({"MSG", text}); }

void UiTrace::input(const std::string& caption, const std::string& prompt, const std::string& initial,
                    const std::string* entered) {
  line({"INPUT", caption, prompt, initial, entered ? *entered : std::string("<cancel>")});
}

void UiTrace::month(int shownYear, int shownMonth, bool chosen, int year, int month) {
  line({"MONTH", yearMonth(shownYear, shownMonth), chosen ? yearMonth(year, month) : std::string("cancel")});
}

void UiTrace::shell(unsigned operation, unsigned flags, const std::string& title) {
  const std::string op = operation == plat::FO_COPY     ? "copy"
                         : operation == plat::FO_DELETE ? "delete"
                                                        : std::to_string(operation);
  line({"SHELL", op, hex(flags), title});
}

void UiTrace::caption(const std::string& text) {
  // A repeated caption is dropped. The flag lets the first one through even if it is empty.
  if (captionWritten_ && text == caption_) return;
  caption_ = text;
  captionWritten_ = true;
  line({"CAPTION", text});
}

void UiTrace::beep() { line({"BEEP"}); }

void UiTrace::error(const std::string& message) { line({"ERROR", message}); }

}  // namespace gui
