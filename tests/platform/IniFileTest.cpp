// Settings files: private-profile parsing, value forms and encodings.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/CodePage.h"
#include "platform/IniFile.h"

namespace {

using namespace plat;

// UTF-8 text shared by several tests. [сохранение] repeats [Сохранение] in another case and Сырые
// stands twice, to show which occurrence counts, so a line changed here can upset expectations
// further down.
const char kSettings[] =
    "; station settings\r\n"
    "[STATION]\r\n"
    "INDEX=0x5000\r\n"
    "[Установки]\r\n"
    "По годам = 1 \r\n"
    "[Сохранение]\r\n"
    "Путь=\"D:\\SAVE\\\"\r\n"
    "Пустой=\r\n"
    "Кавычки=''\r\n"
    "Одна=\"D:\\\r\n"
    "Внутри=a \"b\" c\r\n"
    "Смешанные=\"x'\r\n"
    "Точка с запятой=D:\\ ; not a comment\r\n"
    "Сырые=yes\r\n"
    "Сырые=0\r\n"
    "   ; indented comment=1\r\n"
    "без значения\r\n"
    "[Архивация]\r\n"
    "SPAN=$4E20\r\n"
    "[сохранение]\r\n"
    "Путь=E:\\\r\n"
    "Новый=1\r\n";

IniFile settings() { return IniFile::fromBytes(kSettings); }

TEST(IniFile, SectionsAndKeysIgnoreCaseOfLatinAndCyrillicLetters) {
  const IniFile ini = settings();
  EXPECT_EQ(ini.value("station", "index"), "0x5000");
  EXPECT_EQ(ini.value("УСТАНОВКИ", "ПО ГОДАМ"), "1");
  EXPECT_EQ(ini.value("установки", "по годам"), "1");
  EXPECT_EQ(ini.value("Установки", "По годам "), "1");  // names are trimmed
  EXPECT_EQ(ini.value("Установки", "Пo годам"), std::nullopt);  // Latin 'o' is another letter
  EXPECT_EQ(ini.value("Архивация", "span"), "$4E20");
}

TEST(IniFile, ValuesAreTrimmedAndLoseOnePairOfQuotes) {
  const IniFile ini = settings();
  struct Case {
    const char* key;
    std::optional<std::string> value;
  };
  // A semicolon starts a comment only at the head of a line, indented or not, so it survives
  // inside a value. A line without '=' defines no key, and quotes are removed only when both ends
  // carry the same kind.
  const Case cases[] = {
      {"Путь", "D:\\SAVE\\"},
      {"Пустой", ""},
      {"Кавычки", ""},
      {"Одна", "\"D:\\"},      // an unmatched quote stays
      {"Внутри", "a \"b\" c"},
      {"Смешанные", "\"x'"},
      {"Точка с запятой", "D:\\ ; not a comment"},
      {"Сырые", "yes"},         // the first occurrence wins
      {"; indented comment", std::nullopt},
      {"без значения", std::nullopt},
      {"Новый", std::nullopt},  // only in the repeated section, which is ignored
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(ini.value("Сохранение", c.key), c.value);
  }
}

// The limit counts characters, not bytes: Ж takes two bytes in UTF-8, so the cut value is 4094
// bytes long. With its quotes the second text is 2049 characters; cutting before unquoting would
// leave the opening quote and 2046 letters.
TEST(IniFile, ValuesAreCutAt2047Characters) {
  std::string longValue, cut;
  for (int i = 0; i < 3000; ++i) longValue += "Ж";
  for (int i = 0; i < 2047; ++i) cut += "Ж";
  EXPECT_EQ(IniFile::fromBytes("[S]\nK=" + longValue + "\n").value("S", "K"), cut);
  EXPECT_EQ(IniFile::fromBytes("[S]\nK=\"" + cut + "\"\n").value("S", "K"), cut);  // quotes go first
}

TEST(IniFile, TypedReadsFollowTheProfileForms) {
  const IniFile ini = IniFile::fromBytes(
      "[S]\nhex=0x5000\ndollar=$4E20\nneg=-12\nplus=+7\nupper=0X1f\nword=yes\ntrue=true\n"
      "empty=\ntrailing=12abc\nspaced=1 2\nzero=0\ntwo=2\nbare$=$\nbarex=0x\nhuge=99999999999999999999\n");
  struct Case {
    const char* key;
    int64_t integer;  // with the default 777
    bool flagFalse;   // with the default false
    bool flagTrue;    // with the default true
  };
  // Where the two flag columns differ, the default was returned, so the text did not parse as a
  // number; "yes" and "true" are such texts. A parsed number is true unless it is zero. 0x5000 is
  // 5 * 4096 = 20480, and 12abc is refused whole rather than read as 12.
  const Case cases[] = {
      {"hex", 20480, true, true},   {"dollar", 20000, true, true},  {"neg", -12, true, true},
      {"plus", 7, true, true},      {"upper", 31, true, true},      {"word", 777, false, true},
      {"true", 777, false, true},   {"empty", 777, false, true},    {"trailing", 777, false, true},
      {"spaced", 777, false, true}, {"zero", 0, false, false},      {"two", 2, true, true},
      {"bare$", 777, false, true},  {"barex", 777, false, true},    {"huge", 777, false, true},
      {"missing", 777, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(ini.readInteger("S", c.key, 777), c.integer);
    EXPECT_EQ(ini.readBool("S", c.key, false), c.flagFalse);
    EXPECT_EQ(ini.readBool("S", c.key, true), c.flagTrue);
  }
  // The magnitude of INT64_MIN is one more than INT64_MAX, so it cannot be read as a positive
  // int64_t and then negated. $FFFFFFFF must stay 4294967295 and not wrap to -1.
  EXPECT_EQ(parseIniInteger("-9223372036854775808"), INT64_MIN);
  EXPECT_EQ(parseIniInteger("9223372036854775808"), std::nullopt);
  EXPECT_EQ(parseIniInteger("$FFFFFFFF"), 0xFFFFFFFFll);
}

TEST(IniFile, StringsFallBackOnlyWhenTheKeyIsMissing) {
  const IniFile ini = settings();
  // A key that is present but empty is an answer here, so the default is not used, unlike in
  // readInteger and readBool, which fall back on empty text.
  EXPECT_EQ(ini.readString("Сохранение", "Пустой", "D:\\"), "");
  EXPECT_EQ(ini.readString("Сохранение", "Нет такого", "D:\\"), "D:\\");
  EXPECT_EQ(ini.readString("Нет раздела", "Путь", "D:"), "D:");
  EXPECT_EQ(IniFile().readString("Сохранение", "Путь", "D:\\"), "D:\\");
}

TEST(IniFile, ReadsWindows1251AndUtf8Files) {
  const std::string utf8 = "[Установки]\r\nПо годам=1\r\nПапка=C:\\Архив\r\n";
  // The text (ASCII and Cyrillic) in UTF-16 after its byte-order mark.
  auto utf16 = [](const std::string& text, bool bigEndian) {
    std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (size_t i = 0; i < text.size();) {
      const auto c = static_cast<unsigned char>(text[i]);
      // Decodes one- and two-byte UTF-8 sequences only, which reach up to U+07FF. У is D0 A3: 0x10
      // << 6 gives 0x400, and with 0x23 that is 0x0423, written as 23 04 in little-endian order.
      const unsigned unit = c < 0x80 ? c : (c & 0x1Fu) << 6 | (static_cast<unsigned char>(text[i + 1]) & 0x3Fu);
      i += c < 0x80 ? 1 : 2;
      const char high = char(unit >> 8), low = char(unit & 0xFF);
      out += bigEndian ? std::string{high, low} : std::string{low, high};
    }
    return out;
  };
  const std::string cp1251 = *utf8ToCp1251(utf8);
  struct Case {
    const char* what;
    std::string bytes;
  };
  // The first two have no byte-order mark, so only their bytes can tell the encodings apart.
  const Case cases[] = {
      {"Windows-1251", cp1251},
      {"UTF-8", utf8},
      {"UTF-8 with BOM", "\xEF\xBB\xBF" + utf8},
      {"UTF-16 LE with BOM (Notepad's Unicode)", utf16(utf8, false)},
      {"UTF-16 BE with BOM", utf16(utf8, true)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const IniFile ini = IniFile::fromBytes(c.bytes);
    EXPECT_TRUE(ini.readBool("установки", "по годам", false));
    EXPECT_EQ(ini.readString("Установки", "Папка", ""), "C:\\Архив");
  }
  // What is wrong with a file is said by its line; a binary one gives
  // nothing, and a key's line is known.
  const IniFile lines = IniFile::fromBytes("; top\r\n\r\n[A]\r\nkey=1\nnext=2\n");
  EXPECT_EQ(lines.problem(), "");
  EXPECT_EQ(lines.lineOf("A", "key"), 4);
  EXPECT_EQ(lines.lineOf("A", "next"), 5);
  EXPECT_EQ(lines.lineOf("A", "none"), std::nullopt);
  EXPECT_TRUE(lines.hasSection("a"));
  EXPECT_EQ(IniFile::fromBytes(" \r\n\t\n").problem(), "файл пуст");
  // The length is given because the text ends in a NUL, which a plain conversion from the literal
  // would drop: 4 + 6 bytes of text, then 0x01 and 0x00.
  const IniFile binary = IniFile::fromBytes(std::string("[A]\nkey=1\n\x01\0", 12));
  EXPECT_TRUE(binary.binary());
  EXPECT_EQ(binary.problem(), "строка 3: байт 0x01 — это не текстовый файл");
  // key=1 stands before the bad byte and is dropped all the same.
  EXPECT_EQ(binary.value("A", "key"), std::nullopt);
  // A BOM in front of text that is not UTF-8 does not let broken bytes in.
  const IniFile odd = IniFile::fromBytes("\xEF\xBB\xBF" + cp1251);
  EXPECT_EQ(odd.readString("Установки", "Папка", ""), "C:\\Архив");
}

}  // namespace
