#include "support/ExpectedRun.h"

#include "headless/AnswerScript.h"
#include "support/DialogLines.h"

namespace testing_support {

ButtonAnswer::ButtonAnswer(const char* word) : button(answerNumber(word)) {}

Expected journaledBox(const std::string& caption, const std::string& text, unsigned flags, ButtonAnswer answer) {
  Expected e;
  e.kind = Expected::Kind::Box;
  e.caption = caption;
  e.text = text;
  e.flags = flags;
  e.answer = answer.button;
  return e;
}

Expected plainBox(const std::string& caption, const std::string& text, unsigned flags, ButtonAnswer answer) {
  Expected e = journaledBox(caption, text, flags, answer);
  e.journaled = false;
  return e;
}

Expected line(const std::string& dialogLine) {
  Expected e;
  e.line = dialogLine;
  return e;
}

Expected journalLine(const std::string& text) {
  Expected e;
  e.kind = Expected::Kind::JournalLine;
  e.line = text;
  return e;
}

ExpectedRun operatorCheck() {
  return {line("BOX\tПодтверждение операции\tПроцедура описана в руководстве\t0x131\tok"),
          line("INPUT\tПодтверждение операции\tПроцедура описана в руководстве\t*****\t27612")};
}

std::vector<std::string> dialogLines(const ExpectedRun& run) {
  std::vector<std::string> lines;
  for (const Expected& e : run) {
    if (e.kind == Expected::Kind::Box)
      lines.push_back(boxLine(e.caption, e.text, e.flags, buttonWord(e.answer)));
    else if (e.kind == Expected::Kind::Line)
      lines.push_back(e.line);
  }
  return lines;
}

std::vector<std::string> journalLines(const ExpectedRun& run) {
  std::vector<std::string> lines;
  for (const Expected& e : run) {
    if (e.kind == Expected::Kind::Box && e.journaled)
      lines.push_back(e.caption + "\t" + e.text + "\t" + std::to_string(e.answer));
    else if (e.kind == Expected::Kind::JournalLine)
      lines.push_back(e.line);
  }
  return lines;
}

std::string joined(const std::vector<std::string>& lines, const std::string& end) {
  std::string text;
  for (const auto& l : lines) text += l + end;
  return text;
}

}  // namespace testing_support
