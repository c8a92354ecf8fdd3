// The dialog lines of the headless driver (headless/ScriptedUi.h) as scenario
// tests write their expectations: built with the driver's own escaping, so
// an expected line differs from a printed one only where the program does.
#pragma once

#include <string>

namespace testing_support {

/// "BOX", caption, text, flags as 0x hex and the answer word ("ok", "yes",
/// see buttonWord), separated by TABs, caption and text escaped.
std::string boxLine(const std::string& caption, const std::string& text, unsigned flags,
                    const std::string& answer);

/// The answer number that the journal writes for a box answered with that
/// word ("ok" 1, "cancel" 2, "yes" 6, "no" 7; a number stands for itself).
int answerNumber(const std::string& word);

}  // namespace testing_support
