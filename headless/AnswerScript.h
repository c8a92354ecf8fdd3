// AnswerScript: the operator's answers for a headless run, one per line.
//
// Lines are read from the stream only when a dialog asks, so a driving
// program may answer interactively. Each line is one of:
//   ok | cancel | yes | no | yesall | <number>   a button (IDOK 1, IDCANCEL 2,
//                                                IDYES 6, IDNO 7, Yes to all 10)
//   text STRING        the input dialog's text: everything after "text " up to
//                      the end of the line, kept as written (spaces count),
//                      with \t \n \r \\ turned into their characters
//   month YYYY-MM      the month dialog's choice
//   medium A: FOLDER   put another medium (a host folder) into a removable
//                      drive; a missing FOLDER leaves the drive empty
//   run COMMAND        run a command of the system's shell (everything after
//                      "run ") in the folder the run started in, before the
//                      next answer is given: what the station's other
//                      programs do while a question waits
// Blank lines and lines whose first non-blank character is '#' are skipped;
// after a button or month word, " # ..." is a comment. Words are
// case-insensitive; a CR before the line end and a UTF-8 byte-order mark at
// the start of the script (a script saved on Windows) are dropped. A line
// that fits none of these forms comes back as Invalid, with the reason, so
// the caller can report it where it was met; so does a line longer than
// kMaxAnswerLine bytes, after which nothing more is read.
#pragma once

#include <istream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Expected.h"

struct ScriptAnswer {
  enum class Kind { Button, Text, Month, Medium, Run, Invalid };
  Kind kind = Kind::Invalid;
  int lineNumber = 0;
  std::string line;        // the line as written (CR dropped)
  int button = 0;          // Button: IDOK, IDCANCEL, IDYES, IDNO, IDYESTOALL...
  std::string text;        // Text: the text; Run: the command; Invalid: the reason
  int year = 0, month = 0; // Month
  char drive = 0;          // Medium: the drive letter, upper case
  std::string hostFolder;  // Medium: the new medium ("" = none)
};

class AnswerScript {
 public:
  /// The longest line read; a script's lines are short, and a longer one
  /// (a file of another kind, or a stream without line ends) is refused
  /// before it can take the memory.
  static constexpr size_t kMaxAnswerLine = 4096;

  /// Reads answers from `in`, which must outlive the script.
  explicit AnswerScript(std::istream& in) : in_(&in) {}
  /// A script without answers.
  AnswerScript() = default;

  /// The script a command line names with --answers: "-" standard input,
  /// "" no answers, anything else the file of that name; fails, naming the
  /// file, when it cannot be read.
  static plat::Expected<std::unique_ptr<AnswerScript>> open(const std::string& source);

  /// The next answer, medium or run line; nullopt when the script has ended.
  [[nodiscard]] std::optional<ScriptAnswer> next();

  /// Parses one line; nullopt for a blank or comment line.
  [[nodiscard]] static std::optional<ScriptAnswer> parseLine(std::string_view line, int lineNumber);

 private:
  std::istream* in_ = nullptr;
  std::unique_ptr<std::istream> file_;  // the file read, when the script opened it
  int lineNumber_ = 0;
};

/// The script word of a button id ("ok", "yesall", ...), or its number.
std::string buttonWord(int button);
