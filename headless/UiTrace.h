// UiTrace: a desktop program's dialogs written as lines, in the very
// format the headless driver prints them (BOX, MSG, INPUT, MONTH, SHELL,
// CAPTION, BEEP, ERROR, REPORT with its TABLE and ROW lines; see
// headless/DialogLines.h), so a run through the real windows can be
// compared with a headless run of the same scenario.
#pragma once

#include <ostream>
#include <string>

#include "platform/GridReport.h"
#include "platform/Report.h"

class UiTrace {
 public:
  /// Lines go to `out` from now on; nullptr stops the trace.
  void setOutput(std::ostream* out) { out_ = out; }

  void box(const std::string& caption, const std::string& text, unsigned flags, int answer);
  void message(const std::string& text);
  void input(const std::string& caption, const std::string& prompt, const std::string& initial,
             const std::string* entered);
  void month(int shownYear, int shownMonth, bool chosen, int year, int month);
  void shell(unsigned operation, unsigned flags, const std::string& title);
  /// Written only when the caption differs from the one last written.
  void caption(const std::string& text);
  void beep();
  void error(const std::string& message);
  void report(const plat::Report& report);
  void gridReport(const plat::GridReport& report);

 private:
  void line(const std::string& text);

  std::ostream* out_ = nullptr;
  std::string caption_;
  bool captionWritten_ = false;
};
