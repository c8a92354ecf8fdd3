// The About window through its real window, over the real TAboutBox: its
// texts, a link click opening the link and closing, any key or click
// elsewhere closing.
#include <gtest/gtest.h>

#include "app/about.h"
#include "platform/Ports.h"
#include "platform/Shell.h"
#include "platform/WinTypes.h"

#include "WindowDriver.h"
#include "gui-win32/AboutWindow.h"
#include "gui-win32/WideText.h"
#include "gui-win32/Win32Ui.h"

#include <iterator>
#include <string>
#include <vector>

namespace wingui::test {
namespace {

// The desktop's handler of links, standing for the browser the operator
// would see open.
class LinkRecorder final : public plat::Shell {
 public:
  bool fileOperation(const plat::ShellRequest&) override { return false; }
  bool openLink(const std::string& link) override {
    opened.push_back(link);
    return true;
  }
  std::vector<std::string> opened;
};

class AboutWindowTest : public testing::Test {
 protected:
  void SetUp() override {
    plat::ports().ui = &ui_;
    plat::ports().shell = &links_;
  }
  void TearDown() override {
    plat::ports().ui = nullptr;
    plat::ports().shell = nullptr;
  }

  // Clicks at a point of the window's client area.
  static WindowDriver::Step clickAt(POINT at) {
    return [at](HWND window) {
      PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
    };
  }

  Win32Ui ui_;
  LinkRecorder links_;
};

TEST_F(AboutWindowTest, ALinkOpensItsAddressAndCloses) {
  TAboutBox box;
  std::wstring caption;
  SIZE client{};
  WindowDriver driver;
  driver.then([&](HWND window) {
    caption = WindowDriver::text(window);
    client = WindowDriver::clientSize(window);
  });
  // The link labels' places come from the view itself.
  driver.also([&](HWND window) {
    auto* view = reinterpret_cast<AboutWindow*>(GetWindowLongPtrW(window, DWLP_USER));
    const RECT second = view->linkBounds()[1];
    clickAt(POINT{(second.left + second.right) / 2, (second.top + second.bottom) / 2})(window);
  });
  ui_.showAboutBox(box);
  EXPECT_TRUE(box.IsClosed());
  EXPECT_EQ(links_.opened, std::vector<std::string>{TAboutBox::LinkOf(TAboutBox::LinkLabels()[1].Tag)});
  EXPECT_EQ(caption, wide(box.Caption));
  EXPECT_EQ(client.cx, AboutWindow::kClientWidth);
  EXPECT_EQ(client.cy, AboutWindow::kClientHeight);
  EXPECT_TRUE(driver.unexpected().empty());
}

TEST_F(AboutWindowTest, AnyKeyOrAClickElsewhereCloses) {
  const WindowDriver::Step ways[] = {
      [](HWND window) { PostMessageW(window, WM_CHAR, L'ы', 1); },
      WindowDriver::key(VK_ESCAPE),
      WindowDriver::key(VK_RETURN),
      clickAt(POINT{50, 60}),  // the picture
  };
  for (size_t i = 0; i < std::size(ways); ++i) {
    SCOPED_TRACE(i);
    TAboutBox box;
    WindowDriver driver;
    driver.then(ways[i]);
    ui_.showAboutBox(box);
    EXPECT_TRUE(box.IsClosed());
    EXPECT_TRUE(links_.opened.empty());
    EXPECT_TRUE(driver.unexpected().empty());
  }
}

}  // namespace
}  // namespace wingui::test
