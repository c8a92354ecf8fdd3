// The one place where a path becomes what the file API is given: a long
// path goes in the extended form ("\\?\"), which the API takes unparsed, so
// it must already be full and normal; a short one goes as it is.
#include <gtest/gtest.h>

#include <string>

#include "platform/win32/ApiPaths.h"
#include "platform/win32/MachineStore.h"

namespace {

using plat::win32::apiForm;
using plat::win32::comparedPath;
using plat::win32::plainForm;

// A folder path of `length` characters below `head`.
std::wstring longFolder(const std::wstring& head, size_t length) {
  std::wstring path = head;
  for (int level = 0; path.size() < length; ++level) path += L"\\Уровень" + std::to_wstring(level) + L"-хххххххххххххххххх";
  path.resize(length);
  return path;
}

TEST(ApiPaths, LongPathsGoInTheExtendedFormNormalisedFirst) {
  const std::wstring deep = longFolder(L"C:\\STATION", 250);
  const std::wstring share = longFolder(L"\\\\SERVER\\STATION", 250);
  std::wstring climbing = deep;
  for (int level = 0; level < 9; ++level) climbing += L"\\..";  // up to C:\STATION
  struct Case {
    const char* what;
    std::wstring given;
    std::wstring api;
  };
  const Case cases[] = {
      {"short: as it is", L"C:\\STATION\\DATA\\0403\\..\\0403\\0403011A.CR1.",
       L"C:\\STATION\\DATA\\0403\\..\\0403\\0403011A.CR1."},
      {"just below the limit", std::wstring(deep, 0, 247), std::wstring(deep, 0, 247)},
      {"the limit", std::wstring(deep, 0, 248), L"\\\\?\\" + std::wstring(deep, 0, 248)},
      {"long", deep + L"\\0403011A.CR1", L"\\\\?\\" + deep + L"\\0403011A.CR1"},
      {"long folder with its backslash", deep + L"\\", L"\\\\?\\" + deep + L"\\"},
      {"slashes, dots and a trailing dot", deep + L"/DATA/./X/../0403011A.CR1.", L"\\\\?\\" + deep + L"\\DATA\\0403011A.CR1"},
      {"shorter once normal", climbing + L"\\A.CR1", L"C:\\STATION\\A.CR1"},
      {"network share", share + L"\\0403011A.CR1", L"\\\\?\\UNC\\" + share.substr(2) + L"\\0403011A.CR1"},
      {"extended already", L"\\\\?\\" + deep + L"\\A.CR1", L"\\\\?\\" + deep + L"\\A.CR1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(apiForm(c.given), c.api);
    // The stores know the file by its plain name, however it was given.
    EXPECT_EQ(comparedPath(c.api), comparedPath(plainForm(c.api)));
  }
  EXPECT_EQ(plainForm(L"\\\\?\\UNC\\SERVER\\STATION\\A.CR1"), L"\\\\SERVER\\STATION\\A.CR1");
  EXPECT_EQ(plainForm(L"\\\\?\\C:\\A.CR1"), L"C:\\A.CR1");
  EXPECT_EQ(plat::win32::windowsLength("C:\\Январь\\\xF0\x9D\x84\x9E"), 12u);  // a pair counts twice
}

}  // namespace
