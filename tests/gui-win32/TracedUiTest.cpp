/*
 * Routes the process's Ui port to the fixture's own traced window Ui for each test, and clears it
 * afterwards so the port keeps no pointer to it.
 */
#include "TracedUiTest.h"

#include "WindowDriver.h"
#include "platform/Ports.h"

namespace wingui::test {

void TracedUiTest::SetUp() {
  ui_.setTrace(&trace_);
  plat::ports().ui = &ui_;
}

void TracedUiTest::TearDown() { plat::ports().ui = nullptr; }

void TracedUiTest::expectEscapeCloses(const std::function<void()>& show) {
  WindowDriver driver;
  // Queued before show(), which blocks until the window closes.
  driver.then(WindowDriver::key(VK_ESCAPE));
  show();
  EXPECT_TRUE(driver.finished());
  EXPECT_TRUE(driver.unexpected().empty());
}

}  // namespace wingui::test
