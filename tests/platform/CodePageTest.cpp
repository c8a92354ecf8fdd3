// Code pages: the exact 1251 and 866 tables, OEM/ANSI, UTF-8 helpers.
#include <gtest/gtest.h>

#include <iconv.h>

#include <optional>
#include <string>

#include "platform/CodePage.h"

namespace {

using namespace plat;

// The C library's converter, an independent reading of the same charts.
std::optional<std::string> iconvText(const char* to, const char* from, const std::string& in) {
  iconv_t cd = iconv_open(to, from);
  // iconv_open reports failure as -1 cast to its handle type, not as null.
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  // iconv wants a writable input pointer, hence the copy. A UTF-8 character takes at most four
  // bytes, so four per input byte suffice.
  std::string src = in, out(in.size() * 4 + 4, '\0');
  char* inPtr = src.data();
  char* outPtr = out.data();
  size_t inLeft = src.size(), outLeft = out.size();
  size_t rc = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
  // Closed before the result is examined, so the failing path releases the descriptor too.
  iconv_close(cd);
  if (rc == static_cast<size_t>(-1)) return std::nullopt;
  // iconv lowers outLeft as it writes; the difference is the number of bytes produced.
  out.resize(out.size() - outLeft);
  return out;
}

std::string allBytes() {
  std::string s;
  // The counter is an int because a char could not reach 256. The first byte is a zero, so the
  // text must be handled by length.
  for (int b = 0; b < 256; ++b) s += char(b);
  return s;
}

TEST(CodePage, EveryByteRoundTripsAndAgreesWithTheCLibrary) {
  struct Page {
    const char* name;
    std::string (*toUtf8)(std::string_view);
    std::optional<std::string> (*fromUtf8)(std::string_view);
  };
  const Page pages[] = {{"CP1251", cp1251ToUtf8, utf8ToCp1251}, {"CP866", cp866ToUtf8, utf8ToCp866}};
  for (const Page& page : pages) {
    SCOPED_TRACE(page.name);
    const std::string bytes = allBytes();
    const std::string utf8 = page.toUtf8(bytes);
    EXPECT_TRUE(isValidUtf8(utf8));
    // One character per byte, although the upper half takes more than one UTF-8 byte each.
    EXPECT_EQ(utf8Length(utf8), 256u);
    EXPECT_EQ(page.fromUtf8(utf8), bytes);
    // The round trip alone would miss two entries swapped in both directions; the comparison with
    // iconv catches that. Going byte by byte lets a failure name its byte.
    for (int b = 0x80; b < 256; ++b) {
      if (std::string(page.name) == "CP1251" && b == 0x98) continue;  // unassigned there
      SCOPED_TRACE(b);
      const std::string one(1, char(b));
      EXPECT_EQ(page.toUtf8(one), iconvText("UTF-8", page.name, one));
    }
  }
  EXPECT_EQ(cp1251ToUtf8("\x98"), "\xC2\x98");  // passed through as U+0098
}

TEST(CodePage, CyrillicWords) {
  EXPECT_EQ(cp1251ToUtf8("\xD3\xF1\xF2\xE0\xED\xEE\xE2\xEA\xE8"), "Установки");
  EXPECT_EQ(utf8ToCp1251("По годам"), std::optional<std::string>("\xCF\xEE \xE3\xEE\xE4\xE0\xEC"));
  EXPECT_EQ(utf8ToCp1251("Ёё№"), std::optional<std::string>("\xA8\xB8\xB9"));
  // In 866 the small letters lie in two runs, а to п from 0xA0 and р to я from 0xE0: "и" is 0xA8
  // but "р" is 0xE0. Ё and ё stand apart from both.
  EXPECT_EQ(utf8ToCp866("Архив Ёё"), std::optional<std::string>("\x80\xE0\xE5\xA8\xA2 \xF0\xF1"));
  EXPECT_EQ(cp866ToUtf8("\x8C\xA0\xE0\xE2 \xC9\xCD\xBB"), "Март ╔═╗");
}

TEST(CodePage, CharactersWithoutAPlaceAreErrors) {
  EXPECT_EQ(utf8ToCp1251("日本"), std::nullopt);
  // One character without a place fails the whole text; the "a" and "b" around it are not
  // returned.
  EXPECT_EQ(utf8ToCp1251("a╔b"), std::nullopt);   // box drawing exists only in 866
  EXPECT_EQ(utf8ToCp866("a€b"), std::nullopt);    // euro exists only in 1251
  EXPECT_EQ(utf8ToCp866("«»"), std::nullopt);
  EXPECT_EQ(utf8ToCp1251("\xD0"), std::nullopt);  // broken UTF-8 is no text either
  // Empty text converts to an empty string, which is distinct from nullopt.
  EXPECT_EQ(utf8ToCp1251(""), std::optional<std::string>(""));
}

TEST(CodePage, OemAnsiPutQuestionMarksWhereTheTargetHasNoPlace) {
  EXPECT_EQ(oemToAnsi("\x8C\xA0\xE0\xE2 1.ZIP"), "\xCC\xE0\xF0\xF2 1.ZIP");  // "Март 1.ZIP"
  EXPECT_EQ(ansiToOem("\xCC\xE0\xF0\xF2 1.ZIP"), "\x8C\xA0\xE0\xE2 1.ZIP");
  // One question mark per byte, so the length is kept.
  EXPECT_EQ(oemToAnsi("\xC9\xCD\xBB"), "???");    // box drawing
  EXPECT_EQ(ansiToOem("\x88\x85\xAB"), "???");    // euro, ellipsis, guillemet
  // Every Cyrillic letter survives both ways.
  std::string ansiLetters;
  // 0xC0 to 0xFF are the 64 letters А to я; Ё and ё lie outside that run and are added separately.
  for (int b = 0xC0; b < 256; ++b) ansiLetters += char(b);
  ansiLetters += "\xA8\xB8";
  EXPECT_EQ(oemToAnsi(ansiToOem(ansiLetters)), ansiLetters);
}

TEST(CodePage, Utf8Helpers) {
  EXPECT_TRUE(isValidUtf8("plain ASCII"));
  EXPECT_TRUE(isValidUtf8("Установки 𝄞"));
  struct Bad {
    const char* why;
    std::string bytes;
  };
  // Lead and continuation bytes can look well formed and still be refused: C0 AF would decode to
  // "/", ED A0 80 to U+D800 and F4 90 80 80 to U+110000.
  const Bad bad[] = {
      {"cp1251 text", "\xD3\xF1\xF2"},
      {"truncated", "\xD0"},
      {"overlong slash", "\xC0\xAF"},
      {"overlong 3-byte", "\xE0\x80\xAF"},
      {"surrogate", "\xED\xA0\x80"},
      {"above U+10FFFF", "\xF4\x90\x80\x80"},
      {"lone continuation", "a\x80"},
  };
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.why);
    EXPECT_FALSE(isValidUtf8(b.bytes));
  }
  // Characters are counted, not bytes: four Cyrillic letters and five ASCII characters give 9,
  // from 13 bytes.
  EXPECT_EQ(utf8Length("Март-2001"), 9u);
  EXPECT_EQ(utf8Prefix("Март-2001", 4), "Март");
  EXPECT_EQ(utf8Prefix("Март", 0), "");
  EXPECT_EQ(utf8Prefix("Март", 10), "Март");
  // The clef is four bytes but counts once, so a prefix of 2 is five bytes long and never cuts
  // through it.
  EXPECT_EQ(utf8Prefix("a𝄞b", 2), "a𝄞");
}

}  // namespace
