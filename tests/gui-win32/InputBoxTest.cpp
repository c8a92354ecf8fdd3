// The input dialog through its real window: what it shows, the text typed
// coming back as UTF-8, and cancelling in each way leaving the value.
#include <gtest/gtest.h>

#include "platform/WinTypes.h"

#include "WindowDriver.h"
#include "gui-win32/Win32Ui.h"

namespace wingui::test {
namespace {

// Takes the dialog's first child of class Edit, so both tests rely on the value field being that
// one; null if there is none.
HWND editOf(HWND dialog) { return FindWindowExW(dialog, nullptr, L"Edit", nullptr); }

TEST(InputBox, ShowsPromptAndValueAndGivesBackTheTextTyped) {
  Win32Ui ui;
  std::wstring caption, shownValue, okText, cancelText;
  bool promptShown = false;
  WindowDriver driver;
  // Queued before inputQuery, which returns only once the dialog is closed; the texts are copied
  // to locals because the checks run after that.
  driver.then([&](HWND dialog) {
    caption = WindowDriver::text(dialog);
    promptShown = FindWindowExW(dialog, nullptr, L"Static", L"Индекс станции:") != nullptr;
    shownValue = WindowDriver::text(editOf(dialog));
    okText = WindowDriver::text(GetDlgItem(dialog, IDOK));
    cancelText = WindowDriver::text(GetDlgItem(dialog, IDCANCEL));
    WindowDriver::typeText(editOf(dialog), L"27612 Ёлкино");
    WindowDriver::pressKey(VK_RETURN);
  });
  std::string value = "00000";
  ASSERT_TRUE(ui.inputQuery("Подтвердите удаление", "Индекс станции:", value));
  // The Cyrillic letters are what test the conversion; digits alone would come back the same from
  // a wrong code page.
  EXPECT_EQ(value, "27612 Ёлкино");
  EXPECT_EQ(caption, L"Подтвердите удаление");
  EXPECT_TRUE(promptShown);
  EXPECT_EQ(shownValue, L"00000");
  EXPECT_EQ(okText, L"ОК");
  EXPECT_EQ(cancelText, L"Отмена");
}

TEST(InputBox, CancelEscapeAndClosingLeaveTheValue) {
  Win32Ui ui;
  WindowDriver driver;
  // Types before refusing, so an unchanged value shows that the typed text was dropped. The
  // returned step outlives this call, hence refuse captured by value.
  const auto typeThen = [](WindowDriver::Step refuse) {
    return [refuse](HWND dialog) {
      WindowDriver::typeText(editOf(dialog), L"не то");
      refuse(dialog);
    };
  };
  driver.then(typeThen(WindowDriver::click(IDCANCEL)));
  driver.then(typeThen(WindowDriver::key(VK_ESCAPE)));
  driver.then(typeThen([](HWND dialog) { PostMessageW(dialog, WM_CLOSE, 0, 0); }));
  // One dialog per queued step, in order: 0 is Cancel, 1 Escape, 2 WM_CLOSE.
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    std::string value = "как было";
    EXPECT_FALSE(ui.inputQuery("Пароль", "Введите:", value));
    EXPECT_EQ(value, "как было");
  }
  EXPECT_TRUE(driver.unexpected().empty());
}

}  // namespace
}  // namespace wingui::test
