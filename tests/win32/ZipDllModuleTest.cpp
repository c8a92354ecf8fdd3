// The engine as Windows loads it: ZipDll.dll beside the program, its two
// entry points found under their plain names, the interface version, and a
// call through the exec block that comes back through the callback with
// the caller's token (here a run refused because no platform is installed).
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "zip/ZipDllAbi.h"

namespace {

struct Message {
  uint32_t token;
  uint32_t action;
  std::string text;
};

std::vector<Message> received;

int32_t ZIPDLL_CALL record(ZipCallbackRecord* record) {
  received.push_back({record->callerToken, record->action, record->text});
  return 0;
}

class ZipDllModule : public ::testing::Test {
 protected:
  void SetUp() override {
    module = ::LoadLibraryW(L"ZipDll.dll");
    ASSERT_NE(module, nullptr) << "LoadLibrary failed: " << ::GetLastError();
  }
  void TearDown() override {
    if (module) ::FreeLibrary(module);
  }
  template <typename Fn>
  Fn entry(const char* name) {
    return reinterpret_cast<Fn>(reinterpret_cast<void*>(::GetProcAddress(module, name)));
  }
  HMODULE module = nullptr;
};

TEST_F(ZipDllModule, ExportsBothEntryPointsUnderPlainNames) {
  auto version = entry<GetZipDllVersionFn>("GetZipDllVersion");
  ASSERT_NE(version, nullptr);
  EXPECT_EQ(version(), uint32_t(ZIPDLL_INTERFACE_VERSION));
  EXPECT_NE(entry<ZipDllExecFn>("ZipDllExec"), nullptr);
}

TEST_F(ZipDllModule, RefusedRunAnswersThroughTheCallback) {
  auto exec = entry<ZipDllExecFn>("ZipDllExec");
  ASSERT_NE(exec, nullptr);
  ZipExecBlock block{};
  block.callerToken = 0x2A;
  block.version = ZIPDLL_INTERFACE_VERSION;
  block.callback = record;
  block.level = 9;
  block.zipFileName = "C:\\STATION\\BACKUP\\0103.ZIP";
  received.clear();
  EXPECT_EQ(exec(&block), -1);
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].token, 0x2Au);
  EXPECT_EQ(received[0].action, uint32_t(ZCB_MESSAGE));
  EXPECT_EQ(received[0].text, "Платформа не инициализирована.");
  EXPECT_EQ(exec(nullptr), 0);
}

}  // namespace
