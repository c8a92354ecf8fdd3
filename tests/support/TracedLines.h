// The headless driver's lines as a desktop program's dialog trace holds
// them: each ended by a line feed.
#pragma once

#include <string>
#include <vector>

namespace testing_support {

inline std::string tracedLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

}  // namespace testing_support
