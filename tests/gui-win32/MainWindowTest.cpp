// The main window through its real window over a real TBackFrm: the menu
// bar as the form's tree says, the caption following the form, a command
// greying the menu and holding the window while it runs, an exception
// shown, traced and survived, Alt+X with a menu open, and a first
// activation that ends the program.
#include <gtest/gtest.h>

#include "app/frmBack.h"
#include "platform/Ports.h"
#include "platform/WinTypes.h"

#include "WindowDriver.h"
#include "gui-win32/MainWindow.h"
#include "gui-win32/Win32Ui.h"

#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace wingui::test {
namespace {

std::wstring menuText(HMENU menu, UINT position) {
  wchar_t text[128] = {};
  GetMenuStringW(menu, position, text, 128, MF_BYPOSITION);
  return text;
}

// The text of a message box: its static control.
std::wstring boxText(HWND box) {
  std::wstring all;
  for (HWND c = GetWindow(box, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    wchar_t cls[16] = {};
    GetClassNameW(c, cls, 16);
    if (_wcsicmp(cls, L"Static") == 0) all += WindowDriver::text(c);
  }
  return all;
}

// The operator closing the main window, again every few tenths of a second
// for as long as this lives: a close while a command runs is held, the
// next one after it closes.
class OperatorLeaving {
 public:
  OperatorLeaving() : timer_(SetTimer(nullptr, 0, 300, leave)) {}
  ~OperatorLeaving() { KillTimer(nullptr, timer_); }

 private:
  static void CALLBACK leave(HWND, UINT, UINT_PTR, DWORD) {
    if (HWND main = FindWindowW(L"TBackFrm", nullptr)) PostMessageW(main, WM_CLOSE, 0, 0);
  }
  UINT_PTR timer_;
};

class MainWindowTest : public testing::Test {
 protected:
  void SetUp() override { plat::ports().ui = &ui_; }
  void TearDown() override { plat::ports().ui = nullptr; }

  Win32Ui ui_;
  TBackFrm form_;
};

TEST_F(MainWindowTest, MenuBarAsTheFormsTreeSays) {
  form_.FindItem("About1")->rightJustify = true;  // as FormCreate sets it
  form_.FindItem("idRemovePaths")->visible = false;  // as a setting hides it
  MainWindow window(form_, ui_);
  const HMENU bar = GetMenu(window.handle());
  ASSERT_EQ(GetMenuItemCount(bar), 2);
  EXPECT_EQ(menuText(bar, 0), L"&Месяц");
  EXPECT_EQ(menuText(bar, 1), L"&О программе");  // an access key of its own
  MENUITEMINFOW about{};
  about.cbSize = sizeof about;
  about.fMask = MIIM_FTYPE;
  GetMenuItemInfoW(bar, 1, TRUE, &about);
  EXPECT_TRUE(about.fType & MFT_RIGHTJUSTIFY);

  EXPECT_EQ(window.commandOf("idRemovePaths"), 0u);  // hidden: not in the menu
  const UINT exit = window.commandOf("idExit1");
  ASSERT_NE(exit, 0u);
  wchar_t exitText[64] = {};
  GetMenuStringW(bar, exit, exitText, 64, MF_BYCOMMAND);
  EXPECT_EQ(std::wstring(exitText), L"Вы&ход\tAlt+X");

  const SIZE client = WindowDriver::clientSize(window.handle());
  EXPECT_EQ(client.cx, MainWindow::kClientWidth);
  EXPECT_EQ(client.cy, MainWindow::kClientHeight);
  const LONG style = GetWindowLongW(window.handle(), GWL_STYLE);
  EXPECT_FALSE(style & (WS_MAXIMIZEBOX | WS_THICKFRAME));  // fixed size
  EXPECT_TRUE(style & WS_MINIMIZEBOX);
}

TEST_F(MainWindowTest, TheCaptionFollowsTheForm) {
  MainWindow window(form_, ui_);
  EXPECT_EQ(WindowDriver::text(window.handle()), L"KORVENTA");
  form_.SetCaption("Сохранение: март 2004 г.");
  EXPECT_EQ(WindowDriver::text(window.handle()), L"Сохранение: март 2004 г.");
}

TEST_F(MainWindowTest, ACommandGreysTheMenuAndHoldsTheWindowUntilItReturns) {
  MainWindow window(form_, ui_);
  const HWND main = window.handle();
  UINT greyed = 0;
  bool heldOnClose = false;
  WindowDriver driver;
  driver.then([&](HWND about) {  // the About window of "О программе"
    greyed = GetMenuState(GetMenu(main), 0, MF_BYPOSITION) & MF_GRAYED;
    SendMessageW(main, WM_CLOSE, 0, 0);
    heldOnClose = IsWindow(main) && window.commandRunning();
    PostMessageW(about, WM_CHAR, L' ', 1);
  });
  PostMessageW(main, WM_COMMAND, window.commandOf("About1"), 0);
  OperatorLeaving leaving;
  window.run();
  EXPECT_TRUE(greyed);
  EXPECT_TRUE(heldOnClose);
  EXPECT_TRUE(form_.IsClosed());
  EXPECT_EQ(window.handle(), nullptr);
  EXPECT_FALSE(window.endedAtStart());
}

TEST_F(MainWindowTest, AnExceptionIsShownAndTheWindowStaysUsable) {
  form_.FindItem("idClearEmpty")->onClick = [] { throw std::runtime_error("Нет доступа к C:\\STATION"); };
  ui_.setApplicationTitle("Архивация данных");
  std::ostringstream trace;  // as --trace writes it
  ui_.setTrace(&trace);
  MainWindow window(form_, ui_);
  const HWND main = window.handle();
  std::wstring caption, text;
  bool nextCommandRan = false;
  WindowDriver driver;
  driver.then([&](HWND box) {
    caption = WindowDriver::text(box);
    text = boxText(box);
    WindowDriver::pressKey(VK_RETURN);
    PostMessageW(main, WM_COMMAND, window.commandOf("About1"), 0);  // the next command
  });
  driver.then([&](HWND about) {
    nextCommandRan = true;
    PostMessageW(about, WM_CHAR, L' ', 1);
  });
  PostMessageW(main, WM_COMMAND, window.commandOf("idClearEmpty"), 0);
  OperatorLeaving leaving;
  window.run();
  EXPECT_EQ(caption, L"Архивация данных");
  EXPECT_EQ(text, L"Нет доступа к C:\\STATION");
  EXPECT_TRUE(nextCommandRan);
  EXPECT_TRUE(driver.unexpected().empty());
  EXPECT_EQ(trace.str(), "ERROR\tНет доступа к C:\\\\STATION\n");
  ui_.setTrace(nullptr);
}

// The operator with Alt held presses X while a menu is open: once the menu
// shows, the key comes to the menu's loop, which finds no item of that
// letter and asks the window. Still open after five seconds, the menu is
// closed and the window left as the operator would, noted in gaveUp.
class AltXInOpenMenu {
 public:
  AltXInOpenMenu() : timer_(SetTimer(nullptr, 0, 100, tick)) {
    BYTE keys[256];
    GetKeyboardState(keys);
    keys[VK_MENU] |= 0x80;
    SetKeyboardState(keys);
  }
  ~AltXInOpenMenu() {
    KillTimer(nullptr, timer_);
    BYTE keys[256];
    GetKeyboardState(keys);
    keys[VK_MENU] &= 0x7F;
    SetKeyboardState(keys);
  }
  static bool menuSeen, gaveUp;
  static int ticks;

 private:
  static void CALLBACK tick(HWND, UINT, UINT_PTR, DWORD) {
    if (++ticks == 50) {
      gaveUp = true;
      EndMenu();
      if (HWND main = FindWindowW(L"TBackFrm", nullptr)) PostMessageW(main, WM_CLOSE, 0, 0);
    }
    const HWND menu = FindWindowW(L"#32768", nullptr);
    if (!menu || !IsWindowVisible(menu)) return;
    menuSeen = true;
    PostMessageW(menu, WM_SYSCHAR, L'x', LPARAM(1) << 29);
  }
  UINT_PTR timer_;
};
bool AltXInOpenMenu::menuSeen = false, AltXInOpenMenu::gaveUp = false;
int AltXInOpenMenu::ticks = 0;

TEST_F(MainWindowTest, AltXWithAMenuOpenClosesTheMenuAndExits) {
  MainWindow window(form_, ui_);
  AltXInOpenMenu::menuSeen = AltXInOpenMenu::gaveUp = false;
  AltXInOpenMenu::ticks = 0;
  AltXInOpenMenu operatorKeys;
  // The month menu opened by its access key, as Alt+М opens it.
  PostMessageW(window.handle(), WM_SYSCOMMAND, SC_KEYMENU, L'м');
  window.run();
  EXPECT_TRUE(AltXInOpenMenu::menuSeen);
  EXPECT_FALSE(AltXInOpenMenu::gaveUp) << "the menu stayed open";
  EXPECT_TRUE(form_.IsClosed());
  EXPECT_EQ(window.handle(), nullptr);
}

TEST_F(MainWindowTest, AFirstActivationThatClosesTheFormEndsTheProgram) {
  // No station set up: the check refuses to start.
  form_.FirstActivation = true;
  MainWindow window(form_, ui_);
  std::wstring text;
  WindowDriver driver;
  driver.then([&](HWND box) {
    text = boxText(box);
    WindowDriver::pressKey(VK_RETURN);
  });
  window.run();
  EXPECT_EQ(text, L"Программа не подготовлена к эксплуатации!");
  EXPECT_TRUE(window.endedAtStart());
  EXPECT_EQ(window.handle(), nullptr);
}

}  // namespace
}  // namespace wingui::test
