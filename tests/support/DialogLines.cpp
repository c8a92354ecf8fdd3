#include "support/DialogLines.h"

#include <stdexcept>

#include "headless/AnswerScript.h"
#include "headless/DialogLines.h"

namespace testing_support {

std::string boxLine(const std::string& caption, const std::string& text, unsigned flags,
                    const std::string& answer) {
  return ::boxLine(caption, text, flags, answer);
}

int answerNumber(const std::string& word) {
  const auto answer = AnswerScript::parseLine(word, 0);
  if (!answer || answer->kind != ScriptAnswer::Kind::Button)
    throw std::invalid_argument("not a button answer: " + word);
  return answer->button;
}

}  // namespace testing_support
