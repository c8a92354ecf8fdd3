// The engine as the Windows edition loads it, through the Libraries port:
// ZipDll.dll beside the program, its two entry points under their plain
// names, the interface version, and a call through the exec block that
// comes back through the callback with the caller's token (here a run
// refused because no platform is installed). Also what the port answers
// for a module or an entry point that is not there.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/FileSystem.h"
#include "platform/win32/Win32Libraries.h"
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
    path = libraries.besideProgram("ZipDll.dll");
    ASSERT_NE(path.find("\\ZipDll.dll"), std::string::npos) << path;
    module = libraries.load(path);
    ASSERT_NE(module, nullptr) << plat::lastError().message;
  }
  void TearDown() override { libraries.unload(module); }
  template <typename Fn>
  Fn entry(const char* name) {
    return reinterpret_cast<Fn>(libraries.symbol(module, name));
  }
  plat::Libraries& libraries = plat::win32::win32Libraries();
  std::string path;
  void* module = nullptr;
};

TEST_F(ZipDllModule, ExportsBothEntryPointsUnderPlainNames) {
  EXPECT_EQ(libraries.moduleFileName("ZipDll.dll"), "ZipDll.dll");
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

TEST_F(ZipDllModule, WhatIsNotThereIsNamedInTheError) {
  EXPECT_EQ(libraries.symbol(module, "ZipDllExecW"), nullptr);
  EXPECT_EQ(plat::lastError().path, "ZipDllExecW");

  const std::string missing = libraries.besideProgram("NoSuch.dll");
  EXPECT_EQ(libraries.load(missing), nullptr);
  EXPECT_EQ(plat::lastError().path, missing);
  EXPECT_EQ(plat::lastError().code, ENOENT);
}

}  // namespace
