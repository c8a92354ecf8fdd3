// The stores' file names: earlier runs left records and locks under these
// names, so a path must keep its name for good; and paths Windows takes for
// one (case, in every script; a trailing backslash) share one file.
#include <gtest/gtest.h>

#include <string>

#include "platform/win32/MachineStore.h"

namespace {

using plat::win32::comparedPath;
using plat::win32::storeFileOf;

TEST(MachineStore, APathKeepsItsFileNameForGood) {
  struct Case {
    const wchar_t* path;
    const wchar_t* file;
  };
  const Case cases[] = {
      {L"C:\\STATION\\DATA\\0403\\0403011A.ST1", L"S\\465007c0fbff0227.mark"},
      {L"c:\\station\\data\\0403\\0403011a.st1", L"S\\465007c0fbff0227.mark"},
      {L"C:\\", L"S\\0ca03d19ab36a96c.mark"},
      {L"C:\\STATION\\\u0430\u0440\u0445\u0438\u0432\\", L"S\\b9ce42a9abeb2f89.mark"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(c.path)));
    EXPECT_EQ(storeFileOf(L"S", comparedPath(c.path), L".mark"), c.file);
  }
}

}  // namespace
