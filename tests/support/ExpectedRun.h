// What a scenario run of a menu command is expected to do, in one
// vocabulary for every scenario suite: the dialog lines the headless
// driver prints (headless/ScriptedUi.h) and the lines the month journal gets.
//
//   journaledBox  a message box asked through AskAndLog: a dialog line and
//                 a journal line (caption, text, answer number)
//   plainBox      a message box that is not journaled (the shell's and the
//                 archive component's questions, plain prompts)
//   line          any other dialog line, as printed (fields TAB-separated,
//                 already escaped)
//   journalLine   a line written to the journal without a box
//
// A run is the sequence of these, put together with seq().
#pragma once

#include <string>
#include <vector>

namespace testing_support {

/// A button that answers a box: the number the journal writes (IDOK 1,
/// IDCANCEL 2, IDYES 6, IDNO 7), given as that number or as the answer
/// script's word for it ("ok", "cancel", "yes", "no").
struct ButtonAnswer {
  int button;
  // Implicit, so that a table writes the answer as it reads best.
  ButtonAnswer(int number) : button(number) {}
  ButtonAnswer(const char* word);
};

/// One expected thing of a run.
struct Expected {
  enum class Kind { Box, Line, JournalLine };
  Kind kind = Kind::Line;
  std::string caption, text;  // Box
  unsigned flags = 0;         // Box
  int answer = 1;             // Box
  bool journaled = true;      // Box
  std::string line;           // Line: the dialog line; JournalLine: the journal line
};

using ExpectedRun = std::vector<Expected>;

Expected journaledBox(const std::string& caption, const std::string& text, unsigned flags, ButtonAnswer answer = 1);
Expected plainBox(const std::string& caption, const std::string& text, unsigned flags, ButtonAnswer answer = 1);
Expected line(const std::string& dialogLine);
Expected journalLine(const std::string& text);

/// The operator check of the deletions on station 27612, passed (its box
/// and its input dialog, neither journaled).
ExpectedRun operatorCheck();

/// The single things and runs given, in order, as one run.
inline void append(ExpectedRun& run, const Expected& one) { run.push_back(one); }
inline void append(ExpectedRun& run, const ExpectedRun& more) { run.insert(run.end(), more.begin(), more.end()); }
template <class... Parts>
ExpectedRun seq(const Parts&... parts) {
  ExpectedRun run;
  (append(run, parts), ...);
  return run;
}

/// The dialog lines of a run, as the driver prints them.
std::vector<std::string> dialogLines(const ExpectedRun& run);
/// The journal lines of a run (UTF-8, without their CR LF).
std::vector<std::string> journalLines(const ExpectedRun& run);

/// Lines each ended by `end`, for comparisons that print readably.
std::string joined(const std::vector<std::string>& lines, const std::string& end = "\n");

}  // namespace testing_support
