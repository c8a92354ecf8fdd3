/*
 * Turns a stream of text lines into answers, one for each call of next(). That method collects
 * bytes up to a line feed and hands the line to parseLine, going on until a line is neither blank
 * nor a comment. parseLine chooses the form by the first word; words that take free text are dealt
 * with before comments are cut off, so a '#' survives in them. A null in_ means that nothing more
 * will be read, and next() sets it at the end of the stream or after an overlong line. A malformed
 * line is returned as an answer of its own kind instead of ending the script.
 */
#include "headless/AnswerScript.h"

#include <algorithm>
#include <cerrno>
#include <cctype>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "platform/Ui.h"
#include "platform/WinTypes.h"

namespace {

// Button words and ids; ids outside this table are written as numbers.
struct ButtonName {
  const char* word;
  int id;
};
// The table is searched in both directions: by word when a line is parsed, by id in buttonWord. An
// entry added here therefore serves reading and writing alike.
constexpr ButtonName kButtons[] = {
    {"ok", plat::IDOK},   {"cancel", plat::IDCANCEL}, {"abort", 3},
    {"retry", 4},         {"ignore", 5},              {"yes", plat::IDYES},
    {"no", plat::IDNO},   {"yesall", plat::IDYESTOALL},
};

bool isBlank(char c) { return c == ' ' || c == '\t'; }

constexpr const char* kUtf8Bom = "\xEF\xBB\xBF";

std::string_view trim(std::string_view s) {
  while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
  return s;
}

std::string lower(std::string_view s) {
  std::string out(s);
  // The cast is needed because tolower is undefined for negative values, which bytes of UTF-8 text
  // are where char is signed.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// The rest of a word line without a trailing "# comment".
std::string_view withoutComment(std::string_view rest) {
  rest = trim(rest);
  if (!rest.empty() && rest.front() == '#') return {};
  // A '#' starts a comment only after a blank, so " 2004-03 # spring" becomes "2004-03" while
  // "2004-03#x" stays whole. npos is the largest size_t, so the minimum below picks whichever mark
  // was found.
  const size_t hash = rest.find(" #");
  const size_t tabHash = rest.find("\t#");
  const size_t cut = std::min(hash, tabHash);
  return trim(rest.substr(0, cut == std::string_view::npos ? rest.size() : cut));
}

std::string unescape(std::string_view s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    // Both characters of a known escape are consumed together, so an escaped backslash followed by
    // n stays a backslash and an n. An unknown escape, or a backslash at the very end, is copied
    // as it stands.
    if (s[i] == '\\' && i + 1 < s.size()) {
      const char n = s[i + 1];
      const char c = n == 't' ? '\t' : n == 'n' ? '\n' : n == 'r' ? '\r' : n == '\\' ? '\\' : 0;
      if (c != 0) {
        out += c;
        ++i;
        continue;
      }
    }
    out += s[i];
  }
  return out;
}

std::optional<int> parseNumber(std::string_view s) {
  int value = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  // The whole string has to be a number: an empty string, "6x", "-1" and a value too large for int
  // all give nullopt.
  if (ec != std::errc() || end != s.data() + s.size() || value < 0) return std::nullopt;
  return value;
}

ScriptAnswer invalid(ScriptAnswer a, std::string reason) {
  a.kind = ScriptAnswer::Kind::Invalid;
  a.text = std::move(reason);
  return a;
}

}  // namespace

plat::Expected<std::unique_ptr<AnswerScript>> AnswerScript::open(const std::string& source) {
  if (source.empty()) return std::make_unique<AnswerScript>();
  if (source == "-") return std::make_unique<AnswerScript>(std::cin);
  auto file = std::make_unique<std::ifstream>(source);
  if (!*file) return plat::PlatformError{errno, source, "cannot read the answers file " + source};
  auto script = std::make_unique<AnswerScript>(*file);
  // The script already points at the stream itself. Moving the unique_ptr leaves the stream where
  // it is, so that pointer stays valid and the script now owns what it reads.
  script->file_ = std::move(file);
  return script;
}

std::string buttonWord(int button) {
  for (const auto& b : kButtons)
    if (b.id == button) return b.word;
  return std::to_string(button);
}

std::optional<ScriptAnswer> AnswerScript::parseLine(std::string_view line, int lineNumber) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  ScriptAnswer a;
  a.lineNumber = lineNumber;
  a.line = std::string(line);

  // Only leading blanks are dropped, because trailing ones may belong to the string of a text
  // line.
  std::string_view body = line;
  while (!body.empty() && isBlank(body.front())) body.remove_prefix(1);
  // The emptiness test has to come first, since front() must not be called on an empty view.
  if (trim(body).empty() || body.front() == '#') return std::nullopt;

  size_t wordEnd = 0;
  while (wordEnd < body.size() && !isBlank(body[wordEnd])) ++wordEnd;
  const std::string word = lower(body.substr(0, wordEnd));
  const std::string_view rest = body.substr(wordEnd);

  if (word == "text") {
    // Exactly one separator after the word; the text keeps its own spaces.
    a.kind = ScriptAnswer::Kind::Text;
    // "text  a" with two spaces gives " a", and "text" alone is a valid answer with an empty
    // string.
    a.text = unescape(rest.empty() ? rest : rest.substr(1));
    return a;
  }
  if (word == "run") {
    // The command is trimmed but keeps any '#', which may mean something to the shell.
    const std::string_view command = trim(rest);
    if (command.empty()) return invalid(a, "run wants a command");
    a.kind = ScriptAnswer::Kind::Run;
    a.text = std::string(command);
    return a;
  }
  if (word == "medium") {
    const std::string_view args = trim(rest);
    size_t end = 0;
    while (end < args.size() && !isBlank(args[end])) ++end;
    const std::string_view driveText = args.substr(0, end);
    if (driveText.empty() || driveText.size() > 2 ||
        !std::isalpha(static_cast<unsigned char>(driveText[0])) ||
        (driveText.size() == 2 && driveText[1] != ':'))
      return invalid(a, "medium wants a drive letter such as A: and a host folder");
    a.kind = ScriptAnswer::Kind::Medium;
    a.drive = static_cast<char>(std::toupper(static_cast<unsigned char>(driveText[0])));
    a.hostFolder = std::string(trim(args.substr(end)));
    // A relative folder is taken from the folder the run started in.
    if (!a.hostFolder.empty()) {
      // With an error_code the call does not throw for a file system error; the folder then stays
      // as it was written.
      std::error_code ec;
      const auto absolute = std::filesystem::absolute(a.hostFolder, ec);
      if (!ec) a.hostFolder = absolute.lexically_normal().string();
    }
    return a;
  }

  const std::string_view args = withoutComment(rest);
  if (word == "month") {
    // YYYY-MM, four digits, a hyphen, one or two digits.
    const size_t dash = args.find('-');
    // The hyphen must be at index 4 and the length 6 or 7, so "2004-3" and "2004-03" pass while
    // "2004-" and "2004-003" do not.
    const auto year = dash == 4 ? parseNumber(args.substr(0, 4)) : std::nullopt;
    const auto month =
        dash == 4 && args.size() > 5 && args.size() <= 7 ? parseNumber(args.substr(5)) : std::nullopt;
    if (!year || !month || *month < 1 || *month > 12)
      return invalid(a, "month wants YYYY-MM, such as 2004-03");
    a.kind = ScriptAnswer::Kind::Month;
    a.year = *year;
    a.month = *month;
    return a;
  }
  // The words left at this point are buttons and numbers, which take no argument.
  if (!args.empty()) return invalid(a, "unexpected text after \"" + word + "\"");
  for (const auto& b : kButtons) {
    if (word == b.word) {
      a.kind = ScriptAnswer::Kind::Button;
      a.button = b.id;
      return a;
    }
  }
  // Numbers are tried after the table, so a button without a word can still be pressed: "12" gives
  // id 12.
  if (const auto number = parseNumber(word)) {
    a.kind = ScriptAnswer::Kind::Button;
    a.button = *number;
    return a;
  }
  return invalid(a, "unknown answer \"" + std::string(body.substr(0, wordEnd)) + "\"");
}

std::optional<ScriptAnswer> AnswerScript::next() {
  if (in_ == nullptr) return std::nullopt;
  std::string line;
  for (;;) {
    line.clear();
    bool read = false, tooLong = false;
    for (int c; (c = in_->get()) != std::char_traits<char>::eof();) {
      // This tells an empty line from the end of the stream. It also lets a last line without a
      // line feed count as a line.
      read = true;
      if (c == '\n') break;
      // The test follows the one for the line feed, so a line of exactly 4096 bytes is accepted
      // and the next byte makes it too long. A CR or byte-order mark counts towards the limit.
      if (line.size() == kMaxAnswerLine) {
        tooLong = true;
        break;
      }
      line.push_back(static_cast<char>(c));
    }
    if (!read) break;
    ++lineNumber_;
    if (tooLong) {
      // The rest of the line may never end (a stream of zeros): it is not
      // read, and the script ends here.
      in_ = nullptr;
      ScriptAnswer a;
      a.lineNumber = lineNumber_;
      a.line = line.substr(0, 60) + "...";
      return invalid(a, "line longer than " + std::to_string(kMaxAnswerLine) + " bytes");
    }
    // A script saved by a Windows editor may start with a byte-order mark.
    if (lineNumber_ == 1 && line.rfind(kUtf8Bom, 0) == 0) line.erase(0, std::string_view(kUtf8Bom).size());
    if (auto answer = parseLine(line, lineNumber_)) return answer;
  }
  in_ = nullptr;  // ended: never read the stream again
  return std::nullopt;
}
