// Private-profile reader (see IniFile.h).
//
// Choices where Windows leaves room:
// - Only whole lines starting with ';' are comments. A ';' inside a value is
//   part of the value, as GetPrivateProfileString returns it; readers of
//   files that allow trailing comments (the drive table) strip them.
// - A line without '=' inside a section defines nothing (Windows would
//   answer its default for it too).
// - Keys before the first section belong to no section and are unreachable.
// - A repeated section is ignored as a whole: Windows searches only the
//   first section of a name, so keys found only in a later copy stay unseen.
// - A file that starts with a UTF-8 byte-order mark but is not valid UTF-8
//   after it is read as Windows-1251, so no broken text gets inside.
#include "platform/IniFile.h"

#include <cstdint>
#include <limits>

#include "platform/CodePage.h"
#include "platform/Ports.h"

namespace plat {

namespace {

constexpr size_t kMaxValueCharacters = 2047;  // GetPrivateProfileString buffer of 2048

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

std::string_view trim(std::string_view s) {
  while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
  return s;
}

// Case folding for section and key names: Latin a-z and the Cyrillic
// letters (U+0400..U+042F and Ґ) to lower case, on UTF-8 bytes.
std::string foldName(std::string_view name) {
  std::string out(trim(name));
  for (size_t i = 0; i < out.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(out[i]);
    if (c >= 'A' && c <= 'Z') {
      out[i] = char(c - 'A' + 'a');
    } else if ((c == 0xD0 || c == 0xD2) && i + 1 < out.size()) {
      unsigned char n = static_cast<unsigned char>(out[i + 1]);
      if (c == 0xD0 && n >= 0x80 && n <= 0x8F) {  // Ѐ..Џ -> ѐ..џ
        out[i] = char(0xD1);
        out[i + 1] = char(n + 0x10);
      } else if (c == 0xD0 && n >= 0x90 && n <= 0x9F) {  // А..П -> а..п
        out[i + 1] = char(n + 0x20);
      } else if (c == 0xD0 && n >= 0xA0 && n <= 0xAF) {  // Р..Я -> р..я
        out[i] = char(0xD1);
        out[i + 1] = char(n - 0x20);
      } else if (c == 0xD2 && n == 0x90) {  // Ґ -> ґ
        out[i + 1] = char(0x91);
      }
      ++i;
    }
  }
  return out;
}

void appendUtf8(std::string& out, uint32_t c) {
  if (c < 0x80) {
    out += char(c);
  } else if (c < 0x800) {
    out += char(0xC0 | (c >> 6));
    out += char(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += char(0xE0 | (c >> 12));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  } else {
    out += char(0xF0 | (c >> 18));
    out += char(0x80 | ((c >> 12) & 0x3F));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  }
}

/// UTF-16 text after its byte-order mark (Windows' Notepad saves "Unicode"
/// so) to UTF-8; an unpaired surrogate becomes U+FFFD.
std::string utf16ToUtf8(std::string_view bytes, bool bigEndian) {
  std::string out;
  auto unit = [&](size_t i) {
    const auto a = uint8_t(bytes[i]), b = uint8_t(bytes[i + 1]);
    return bigEndian ? uint32_t(a << 8 | b) : uint32_t(b << 8 | a);
  };
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    uint32_t c = unit(i);
    if (c >= 0xD800 && c < 0xDC00 && i + 3 < bytes.size() && unit(i + 2) >= 0xDC00 && unit(i + 2) < 0xE000) {
      c = 0x10000 + ((c - 0xD800) << 10) + (unit(i + 2) - 0xDC00);
      i += 2;
    } else if (c >= 0xD800 && c < 0xE000) {
      c = 0xFFFD;
    }
    appendUtf8(out, c);
  }
  return out;
}

std::string decodeText(std::string_view bytes) {
  static constexpr std::string_view kBom = "\xEF\xBB\xBF";
  if (bytes.substr(0, 2) == "\xFF\xFE") return utf16ToUtf8(bytes.substr(2), false);
  if (bytes.substr(0, 2) == "\xFE\xFF") return utf16ToUtf8(bytes.substr(2), true);
  if (bytes.substr(0, 3) == kBom) {
    std::string_view rest = bytes.substr(3);
    return isValidUtf8(rest) ? std::string(rest) : cp1251ToUtf8(rest);
  }
  // Pure ASCII reads the same either way; otherwise UTF-8 only when valid.
  if (isValidUtf8(bytes)) return std::string(bytes);
  return cp1251ToUtf8(bytes);
}

std::string valueOf(std::string_view raw) {
  std::string_view v = trim(raw);
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) {
    v.remove_prefix(1);
    v.remove_suffix(1);
  }
  return utf8Prefix(v, kMaxValueCharacters);
}

/// Why decoded text is no settings file: a control character no text
/// holds (a binary file, or UTF-16 saved without its byte-order mark);
/// empty when it is text.
std::string binaryProblem(std::string_view text) {
  int line = 1;
  for (size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '\n') ++line;
    if (c >= 0x20 || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v' || c == 0x1A) continue;
    static const char digits[] = "0123456789ABCDEF";
    std::string problem = "строка " + std::to_string(line) + ": байт 0x" + digits[c >> 4] + digits[c & 0xF] +
                          " — это не текстовый файл";
    if (c == 0 && (text.size() >= 2 && (text[0] == '\0' || text[1] == '\0')))
      problem += " (похоже на UTF-16 без метки порядка байтов: сохраните его как UTF-8 или ANSI)";
    return problem;
  }
  return {};
}

}  // namespace

IniFile IniFile::fromBytes(std::string_view bytes) {
  IniFile ini;
  const std::string text = decodeText(bytes);
  ini.problem_ = binaryProblem(text);
  ini.binary_ = !ini.problem_.empty();
  if (ini.binary_) return ini;  // nothing of it is taken
  if (trim(text).empty()) ini.problem_ = "файл пуст";
  int lineNumber = 0;
  std::vector<std::string> seenSections;
  std::optional<std::string> section;  // folded name; nullopt outside a usable section

  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find_first_of("\r\n", pos);
    if (end == std::string::npos) end = text.size();
    const std::string_view line = trim(std::string_view(text).substr(pos, end - pos));
    if (text[pos == 0 ? 0 : pos - 1] == '\n' || pos == 0) ++lineNumber;
    pos = end + 1;

    if (line.empty() || line.front() == ';') continue;
    if (line.front() == '[') {
      const size_t close = line.rfind(']');
      if (close == std::string_view::npos) continue;
      std::string name = foldName(line.substr(1, close - 1));
      bool repeated = false;
      for (const std::string& s : seenSections) repeated = repeated || s == name;
      if (repeated) {
        section.reset();
      } else {
        seenSections.push_back(name);
        ini.sections_.emplace_back(trim(line.substr(1, close - 1)));
        section = std::move(name);
      }
      continue;
    }
    if (!section) continue;
    const size_t eq = line.find('=');
    if (eq == std::string_view::npos) continue;
    std::string key = foldName(line.substr(0, eq));
    bool known = false;
    for (const Entry& e : ini.entries_) known = known || (e.section == *section && e.key == key);
    if (known) continue;  // the first occurrence wins
    ini.entries_.push_back({*section, std::move(key), valueOf(line.substr(eq + 1)), lineNumber});
  }
  return ini;
}

IniFile IniFile::openProfile(std::string_view bareName) {
  const auto bytes = fs().readProfile(bareName);
  if (bytes) return fromBytes(*bytes);
  IniFile missing;
  missing.exists_ = false;
  return missing;
}

std::optional<int> IniFile::lineOf(std::string_view section, std::string_view key) const {
  const std::string s = foldName(section), k = foldName(key);
  for (const Entry& e : entries_)
    if (e.section == s && e.key == k) return e.line;
  return std::nullopt;
}

bool IniFile::hasSection(std::string_view section) const {
  const std::string s = foldName(section);
  for (const std::string& name : sections_)
    if (foldName(name) == s) return true;
  return false;
}

const std::vector<std::string>& IniFile::sections() const { return sections_; }

std::optional<std::string> IniFile::value(std::string_view section, std::string_view key) const {
  const std::string s = foldName(section), k = foldName(key);
  for (const Entry& e : entries_)
    if (e.section == s && e.key == k) return e.value;
  return std::nullopt;
}

std::string IniFile::readString(std::string_view section, std::string_view key,
                                std::string_view def) const {
  auto v = value(section, key);
  return v ? *v : std::string(def);
}

int64_t IniFile::readInteger(std::string_view section, std::string_view key, int64_t def) const {
  auto v = value(section, key);
  if (!v) return def;
  return parseIniInteger(*v).value_or(def);
}

bool IniFile::readBool(std::string_view section, std::string_view key, bool def) const {
  auto v = value(section, key);
  if (!v) return def;
  auto n = parseIniInteger(*v);
  return n ? *n != 0 : def;
}

std::optional<int64_t> parseIniInteger(std::string_view text) {
  while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  unsigned base = 10;
  if (!text.empty() && text.front() == '$') {
    base = 16;
    text.remove_prefix(1);
  } else if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text.remove_prefix(2);
  }
  if (text.empty()) return std::nullopt;

  // Accumulated as a magnitude; anything beyond int64 is no integer here.
  const uint64_t limit = negative ? uint64_t(std::numeric_limits<int64_t>::max()) + 1
                                  : uint64_t(std::numeric_limits<int64_t>::max());
  uint64_t magnitude = 0;
  for (char c : text) {
    unsigned digit;
    if (c >= '0' && c <= '9') digit = unsigned(c - '0');
    else if (base == 16 && c >= 'a' && c <= 'f') digit = unsigned(c - 'a' + 10);
    else if (base == 16 && c >= 'A' && c <= 'F') digit = unsigned(c - 'A' + 10);
    else return std::nullopt;
    if (magnitude > (limit - digit) / base) return std::nullopt;
    magnitude = magnitude * base + digit;
  }
  if (negative) return magnitude == uint64_t(std::numeric_limits<int64_t>::max()) + 1
                           ? std::numeric_limits<int64_t>::min()
                           : -int64_t(magnitude);
  return int64_t(magnitude);
}

}  // namespace plat
