// Exact Windows-1251 / CP866 tables and UTF-8 helpers (see CodePage.h).
#include "platform/CodePage.h"

#include <array>
#include <cstdint>

namespace plat {

namespace {

// Upper halves (0x80..0xFF); both lower halves are ASCII.
//
// Windows-1251 leaves 0x98 unassigned; Windows itself passes it through as
// U+0098, which keeps every byte round-tripping.
constexpr std::array<char16_t, 128> kCp1251High = {
    // 0x80
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,
    // 0x90
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,
    // 0xA0
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    // 0xB0
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
    // 0xC0: А..Я
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    // 0xE0: а..я
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
};

// The position is the data: entry i belongs to byte 0x80 + i. A dropped entry would shift the ones
// after it and leave a zero at the end, without a compile error.
constexpr std::array<char16_t, 128> kCp866High = {
    // 0x80: А..Я
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    // 0xA0: а..п
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,
    // 0xB0: shades and box drawing
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    // 0xC0
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    // 0xD0
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    // 0xE0: р..я
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
    // 0xF0
    0x0401, 0x0451, 0x0404, 0x0454, 0x0407, 0x0457, 0x040E, 0x045E,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x2116, 0x00A4, 0x25A0, 0x00A0,
};

using Table = std::array<char16_t, 128>;

// The byte must come in as unsigned char, so that the index stays within 0..127. In the 1251 table
// byte 0xC0 reads entry 64, U+0410.
char32_t toUnicode(const Table& table, unsigned char byte) {
  return byte < 0x80 ? char32_t(byte) : char32_t(table[byte - 0x80]);
}

// The reverse of toUnicode, by a linear search of the upper half. U+0410 is entry 0 of the CP866
// table and gives 0x80; a character in neither half gives nullopt.
std::optional<unsigned char> fromUnicode(const Table& table, char32_t cp) {
  if (cp < 0x80) return static_cast<unsigned char>(cp);
  for (size_t i = 0; i < table.size(); ++i)
    if (table[i] == cp) return static_cast<unsigned char>(0x80 + i);
  return std::nullopt;
}

// Picks the shortest form by the size of cp. U+0410 takes two bytes: 0xC0 | 0x10 = 0xD0, then 0x80
// | 0x10 = 0x90. It does not check for surrogates or values above U+10FFFF; the callers here pass
// table entries or ASCII.
void appendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += char(cp);
  } else if (cp < 0x800) {
    out += char(0xC0 | (cp >> 6));
    out += char(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += char(0xE0 | (cp >> 12));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  } else {
    out += char(0xF0 | (cp >> 18));
    out += char(0x80 | ((cp >> 12) & 0x3F));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  }
}

// All or nothing: one malformed sequence or one character without a place in the table drops the
// whole result. Empty text gives an empty string, not nullopt.
std::optional<std::string> encode(const Table& table, std::string_view utf8) {
  std::string out;
  // Enough for the whole result: each character takes at least one byte of UTF-8 and gives exactly
  // one byte here.
  out.reserve(utf8.size());
  size_t pos = 0;
  while (pos < utf8.size()) {
    auto cp = decodeUtf8(utf8, pos);
    // decodeUtf8 leaves pos where it was on failure, so going on from here would loop forever.
    if (!cp) return std::nullopt;
    auto byte = fromUnicode(table, *cp);
    if (!byte) return std::nullopt;
    out += char(*byte);
  }
  return out;
}

std::string decode(const Table& table, std::string_view bytes) {
  std::string out;
  // Cyrillic letters take two bytes each. Signs such as U+20AC take three, so this is a starting
  // size and not a limit.
  out.reserve(bytes.size() * 2);
  for (char c : bytes) appendUtf8(out, toUnicode(table, static_cast<unsigned char>(c)));
  return out;
}

// Byte-to-byte through Unicode; '?' where the target has no place.
std::string recode(const Table& from, const Table& to, std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (char c : bytes) {
    // CP866 byte 0x80 becomes U+0410 and then 1251 byte 0xC0. The CP866 shade 0xB0 is U+2591,
    // which 1251 lacks, so it becomes '?'. The result has the same length as the input.
    auto byte = fromUnicode(to, toUnicode(from, static_cast<unsigned char>(c)));
    out += byte ? char(*byte) : '?';
  }
  return out;
}

// Continuation bytes have 10 as their top two bits, 0x80..0xBF.
bool isContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

// The caller must make sure that pos < text.size(), since the first byte is read unchecked.
std::optional<char32_t> decodeUtf8(std::string_view text, size_t& pos) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  unsigned char c = byte(pos);
  if (c < 0x80) {
    ++pos;
    return c;
  }
  size_t len;
  char32_t cp, min;
  // 0x80..0xBF cannot start a character, 0xC0 and 0xC1 could only start overlong forms, and 0xF5
  // and up would pass U+10FFFF. min is the smallest value that needs this length.
  if (c >= 0xC2 && c <= 0xDF) { len = 2; cp = c & 0x1F; min = 0x80; }
  else if (c >= 0xE0 && c <= 0xEF) { len = 3; cp = c & 0x0F; min = 0x800; }
  else if (c >= 0xF0 && c <= 0xF4) { len = 4; cp = c & 0x07; min = 0x10000; }
  else return std::nullopt;
  // Must come before the loop, which reads up to byte pos + len - 1.
  if (pos + len > text.size()) return std::nullopt;
  for (size_t k = 1; k < len; ++k) {
    unsigned char cc = byte(pos + k);
    if ((cc & 0xC0) != 0x80) return std::nullopt;
    cp = (cp << 6) | (cc & 0x3F);
  }
  // Catches what the lead byte alone does not show: E0 80 80 gives 0, below min 0x800, and F4 90
  // 80 80 gives 0x110000.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
  // pos moves only after the last check, which keeps it in place on failure.
  pos += len;
  return cp;
}

std::optional<std::string> utf8ToCp1251(std::string_view utf8) { return encode(kCp1251High, utf8); }
std::string cp1251ToUtf8(std::string_view ansi) { return decode(kCp1251High, ansi); }

std::optional<std::string> utf8ToCp866(std::string_view utf8) { return encode(kCp866High, utf8); }
std::string cp866ToUtf8(std::string_view oem) { return decode(kCp866High, oem); }

// The first table is the source and the second the target; swapping them reverses the conversion.
std::string oemToAnsi(std::string_view oem) { return recode(kCp866High, kCp1251High, oem); }
std::string ansiToOem(std::string_view ansi) { return recode(kCp1251High, kCp866High, ansi); }

// Walks the text character by character and stops at the first bad one; empty text is valid.
bool isValidUtf8(std::string_view bytes) {
  size_t pos = 0;
  while (pos < bytes.size())
    if (!decodeUtf8(bytes, pos)) return false;
  return true;
}

// Counting and cutting go by lead bytes: every byte that is not a
// continuation byte starts a character, so even invalid text is never cut
// inside a sequence that looks complete.
size_t utf8Length(std::string_view utf8) {
  size_t count = 0;
  for (char c : utf8)
    if (!isContinuation(c)) ++count;
  return count;
}

std::string utf8Prefix(std::string_view utf8, size_t count) {
  size_t seen = 0;
  for (size_t i = 0; i < utf8.size(); ++i) {
    // seen counts only the bytes that start a character, because the && skips seen++ on
    // continuation bytes. The cut falls before character number count + 1: for "Да" and count 1 it
    // comes at byte 2, and count 0 gives an empty string.
    if (!isContinuation(utf8[i]) && seen++ == count) return std::string(utf8.substr(0, i));
  }
  // The text has no more than count characters.
  return std::string(utf8);
}

}  // namespace plat
