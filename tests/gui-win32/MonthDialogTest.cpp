// The month dialog through its real window: ChooseMonth over the Win32Ui,
// the spins stepped with the arrow keys as an operator does, the keys the
// form handles, and what the dialog refuses (typing, closing).
#include <gtest/gtest.h>

#include "monthdata/selmonth.h"
#include "platform/DateTime.h"
#include "platform/Ports.h"
#include "platform/WinTypes.h"

#include "WindowDriver.h"
#include "gui-win32/MonthDialog.h"
#include "gui-win32/Win32Ui.h"

#include <string>
#include <vector>

namespace wingui::test {
namespace {

std::wstring shown(HWND dialog) {
  std::wstring month = WindowDriver::text(GetDlgItem(dialog, MonthDialog::kMonthEdit));
  if (month.size() == 1) month = L"0" + month;
  return WindowDriver::text(GetDlgItem(dialog, MonthDialog::kYearEdit)) + L"-" + month;
}

// How much of a button's width its caption leaves free, in the button's own
// font: below the raised edges and the focus rectangle inside them (two
// edges a side) the caption is cut.
int spareWidth(HWND button) {
  const std::wstring caption = WindowDriver::text(button);
  HDC dc = GetDC(button);
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(button, WM_GETFONT, 0, 0)));
  SIZE size{};
  GetTextExtentPoint32W(dc, caption.c_str(), static_cast<int>(caption.size()), &size);
  SelectObject(dc, old);
  ReleaseDC(button, dc);
  RECT r{};
  GetClientRect(button, &r);
  return r.right - size.cx - 4 * GetSystemMetrics(SM_CXEDGE);
}

// The operator clicks into a spin field and presses a key there.
WindowDriver::Step pressIn(int editId, WPARAM key) {
  return [editId, key](HWND dialog) {
    SetFocus(GetDlgItem(dialog, editId));
    WindowDriver::pressKey(key);
  };
}

class MonthDialogTest : public testing::Test {
 protected:
  void SetUp() override { plat::ports().ui = &ui_; }
  void TearDown() override { plat::ports().ui = nullptr; }

  Win32Ui ui_;
};

TEST_F(MonthDialogTest, OpensAtTheMonthLaidOutAsTheFormSaysAndEnterChoosesIt) {
  std::wstring opened, caption, okText, cancelText;
  HWND focused = nullptr, cancel = nullptr;
  LONG style = 0;
  SIZE client{};
  int okSpare = 0, cancelSpare = 0;
  RECT cancelAt{};
  WindowDriver driver;
  driver.then([&](HWND dialog) {
    // The captions in the font in use, whatever face stands for the
    // form's: "В другой раз" is wider in Wine's than the form's 75 pixels.
    okSpare = spareWidth(GetDlgItem(dialog, IDOK));
    cancelSpare = spareWidth(GetDlgItem(dialog, IDCANCEL));
    GetWindowRect(GetDlgItem(dialog, IDCANCEL), &cancelAt);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&cancelAt), 2);
    opened = shown(dialog);
    caption = WindowDriver::text(dialog);
    okText = WindowDriver::text(GetDlgItem(dialog, IDOK));
    cancelText = WindowDriver::text(GetDlgItem(dialog, IDCANCEL));
    focused = GetFocus();
    cancel = GetDlgItem(dialog, IDCANCEL);
    style = GetWindowLongW(dialog, GWL_STYLE);
    client = WindowDriver::clientSize(dialog);
    WindowDriver::pressKey(VK_RETURN);  // Enter chooses, whatever has the focus
  });
  plat::TDateTime month = plat::encodeDate(2001, 3, 15);
  ASSERT_TRUE(ChooseMonth(nullptr, month));
  EXPECT_EQ(month, plat::encodeDate(2001, 3, 1));
  EXPECT_EQ(opened, L"2001-03");
  EXPECT_EQ(caption, L"Задайте месяц");
  EXPECT_EQ(okText, L"Ага");
  EXPECT_EQ(cancelText, L"В другой раз");
  EXPECT_EQ(focused, cancel);
  EXPECT_FALSE(style & WS_SYSMENU);  // no close button
  EXPECT_EQ(client.cx, plat::MonthDialogLogic::kClientWidth);
  EXPECT_EQ(client.cy, plat::MonthDialogLogic::kClientHeight);
  EXPECT_GE(okSpare, 0);
  EXPECT_GE(cancelSpare, 0);
  EXPECT_GE(cancelAt.left, 0);
  EXPECT_LE(cancelAt.right, client.cx);
}

TEST_F(MonthDialogTest, StepsCarryAcrossTheYear) {
  std::vector<std::wstring> seen;
  const auto look = [&](HWND dialog) { seen.push_back(shown(dialog)); };
  WindowDriver driver;
  driver.then(pressIn(MonthDialog::kMonthEdit, VK_UP));  // December stepped up
  driver.also(look);
  driver.also(pressIn(MonthDialog::kMonthEdit, VK_DOWN));  // January stepped down
  driver.also(look);
  driver.also(pressIn(MonthDialog::kYearEdit, VK_UP));  // a year up shows January
  driver.also(look);
  driver.also(pressIn(MonthDialog::kYearEdit, VK_DOWN));  // a year down shows December
  driver.also(look);
  driver.also(WindowDriver::click(IDOK));
  plat::TDateTime month = plat::encodeDate(2001, 12, 31);
  ASSERT_TRUE(ChooseMonth(nullptr, month));
  EXPECT_EQ(seen, (std::vector<std::wstring>{L"2002-01", L"2001-12", L"2002-01", L"2001-12"}));
  EXPECT_EQ(month, plat::encodeDate(2001, 12, 1));
}

TEST_F(MonthDialogTest, SpinsTakeNoTypingAndDeleteIsDiscarded) {
  std::wstring after;
  WindowDriver driver;
  driver.then([](HWND dialog) {
    HWND year = GetDlgItem(dialog, MonthDialog::kYearEdit);
    SetFocus(year);
    WindowDriver::pressKey(VK_DELETE);
    WindowDriver::pressKey(VK_BACK);
    for (wchar_t c : std::wstring(L"1999")) PostMessageW(year, WM_CHAR, c, 1);
  });
  driver.also(pressIn(MonthDialog::kMonthEdit, VK_DELETE));
  driver.also([&](HWND dialog) {
    after = shown(dialog);
    WindowDriver::pressKey(VK_ESCAPE);
  });
  plat::TDateTime month = plat::encodeDate(2004, 3, 10);
  EXPECT_FALSE(ChooseMonth(nullptr, month));
  EXPECT_EQ(after, L"2004-03");
  EXPECT_EQ(month, plat::encodeDate(2004, 3, 10));  // cancelled: unchanged
}

TEST_F(MonthDialogTest, CancelButtonAndTheSystemCloseRefuse) {
  WindowDriver driver;
  driver.then(WindowDriver::click(IDCANCEL));
  driver.then([](HWND dialog) { PostMessageW(dialog, WM_SYSCOMMAND, SC_CLOSE, 0); });
  plat::TDateTime month = plat::encodeDate(2004, 3, 10);
  EXPECT_FALSE(ChooseMonth(nullptr, month));
  EXPECT_FALSE(ChooseMonth(nullptr, month));
  EXPECT_EQ(month, plat::encodeDate(2004, 3, 10));
  EXPECT_TRUE(driver.unexpected().empty());
}

TEST_F(MonthDialogTest, TheLastMonthOfTheRangeStaysPut) {
  std::wstring after;
  WindowDriver driver;
  driver.then(pressIn(MonthDialog::kMonthEdit, VK_UP));
  driver.also(pressIn(MonthDialog::kYearEdit, VK_UP));
  driver.also([&](HWND dialog) {
    after = shown(dialog);
    WindowDriver::clickControl(dialog, IDOK);
  });
  plat::TDateTime month = plat::encodeDate(2103, 12, 1);
  ASSERT_TRUE(ChooseMonth(nullptr, month));
  EXPECT_EQ(after, L"2103-12");
}

}  // namespace
}  // namespace wingui::test
