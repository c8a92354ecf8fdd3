// Names cross the Windows API in UTF-16: what converts, what round-trips
// (characters beyond the first plane as surrogate pairs), and what is
// refused rather than turned into another name.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/win32/WideNames.h"

namespace {

TEST(WideNames, ConvertAndRoundTrip) {
  struct Case {
    const char* what;
    std::string utf8;
    std::wstring wide;
  };
  const Case cases[] = {
      {"empty", "", L""},
      {"station path", "C:\\STATION\\RESULT\\0103\\0103011A.RE1", L"C:\\STATION\\RESULT\\0103\\0103011A.RE1"},
      {"Cyrillic", "Январь-2026", L"\u042F\u043D\u0432\u0430\u0440\u044C-2026"},
      {"beyond the first plane", "\xF0\x9D\x84\x9E", L"\xD834\xDD1E"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::optional<std::wstring> wide = plat::win32::toWide(c.utf8);
    ASSERT_TRUE(wide.has_value());
    EXPECT_EQ(*wide, c.wide);
    EXPECT_EQ(plat::win32::toUtf8(c.wide), c.utf8);
  }
}

TEST(WideNames, InvalidUtf8IsRefused) {
  // Windows-1251 bytes of "Январь", an overlong "/" and a cut sequence.
  for (const std::string bad : {"\xDF\xED\xE2\xE0\xF0\xFC", "a\xC0\xAF", "\xD0"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(plat::win32::toWide(bad).has_value());
  }
}

}  // namespace
