// What the report windows' tests stand on: the Windows desktop program's
// Ui as the process's Ui for each test, its dialogs written to a trace as
// the headless driver's lines.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <sstream>

// Our Windows names before <windows.h>, which Win32Ui.h brings.
#include "platform/WinTypes.h"

#include "gui-win32/Win32Ui.h"

namespace wingui::test {

class TracedUiTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  /// Expects Escape to close the report window that `show` opens.
  static void expectEscapeCloses(const std::function<void()>& show);

  std::ostringstream trace_;
  Win32Ui ui_;
};

}  // namespace wingui::test
