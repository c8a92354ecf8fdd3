// The message boxes through their real windows: the buttons each type of
// box offers, captioned in Russian whatever the language of Windows, the
// answer of each button, of Enter and of Escape, and a caption never cut.
#include <gtest/gtest.h>

#include "platform/BoxButtons.h"
#include "platform/Ui.h"
#include "platform/WinTypes.h"

#include "WindowDriver.h"
#include "gui-win32/MessageBoxes.h"
#include "gui-win32/WideText.h"
#include "gui-win32/Win32Ui.h"

#include <vector>

namespace wingui::test {
namespace {

// The button of an answer: a box with OK alone gives it Cancel's id.
HWND buttonOf(HWND box, int id) {
  HWND button = GetDlgItem(box, id);
  if (!button && id == IDOK) button = GetDlgItem(box, IDCANCEL);
  return button;
}

TEST(MessageBoxes, EveryButtonCaptionedAndAnsweringItsId) {
  struct Case {
    unsigned flags;
    int pressed;
  };
  const Case cases[] = {
      {MB_OK | MB_ICONINFORMATION, IDOK},
      {MB_OKCANCEL | MB_ICONWARNING, IDOK},
      {MB_OKCANCEL, IDCANCEL},
      {MB_ABORTRETRYIGNORE | MB_ICONERROR, IDIGNORE},
      {MB_YESNOCANCEL | MB_ICONQUESTION, IDNO},
      {MB_YESNO, IDYES},
      {MB_RETRYCANCEL, IDRETRY},
      // The shell's replace question, a box of our own.
      {MB_YESNOCANCEL | MB_ICONQUESTION | plat::MB_SHELL_YESTOALL, plat::IDYESTOALL},
      {MB_YESNO | plat::MB_SHELL_YESTOALL, IDNO},
  };
  Win32Ui ui;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    std::vector<std::wstring> shown, expected;
    std::wstring caption, text;
    WindowDriver driver;
    driver.then([&](HWND box) {
      caption = WindowDriver::text(box);
      for (int id : plat::boxButtons(c.flags)) {
        HWND button = buttonOf(box, id);
        shown.push_back(button ? WindowDriver::text(button) : L"<missing>");
      }
      WindowDriver::clickControl(box, buttonOf(box, c.pressed) == GetDlgItem(box, c.pressed) ? c.pressed : IDCANCEL);
    });
    const int answer = c.flags & plat::MB_SHELL_YESTOALL
                           ? ui.shellQuestion("Заменить файл «0403011A.RE1»?", "Подтверждение", c.flags)
                           : ui.messageBox("Удалить исходные данные за март 2004 г.?", "Удаление", c.flags);
    for (int id : plat::boxButtons(c.flags)) expected.push_back(wide(plat::boxButtonText(id)));
    EXPECT_EQ(answer, c.pressed);
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(caption, c.flags & plat::MB_SHELL_YESTOALL ? L"Подтверждение" : L"Удаление");
    EXPECT_TRUE(driver.finished());
    EXPECT_TRUE(driver.unexpected().empty());
  }
}

// Enter answers the default button; Escape answers Cancel where the box
// has one, OK where OK is alone, and nothing where the box must be
// answered (Yes/No).
TEST(MessageBoxes, EnterAndEscapeAnswerAsWindowsDoes) {
  struct Case {
    unsigned flags;
    WPARAM key;
    int answer;
  };
  const Case cases[] = {
      {MB_YESNOCANCEL | MB_DEFBUTTON2, VK_RETURN, IDNO},
      {MB_OKCANCEL, VK_RETURN, IDOK},
      {MB_OKCANCEL, VK_ESCAPE, IDCANCEL},
      {MB_OK, VK_ESCAPE, IDOK},
      {MB_YESNOCANCEL | plat::MB_SHELL_YESTOALL, VK_ESCAPE, IDCANCEL},
      {MB_YESNO | MB_DEFBUTTON2 | plat::MB_SHELL_YESTOALL, VK_RETURN, plat::IDYESTOALL},
  };
  Win32Ui ui;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.flags << " key " << c.key);
    WindowDriver driver;
    driver.then(WindowDriver::key(c.key));
    EXPECT_EQ(ui.shellQuestion("Текст", "Заголовок", c.flags), c.answer);
    EXPECT_TRUE(driver.unexpected().empty());
  }
}

TEST(MessageBoxes, AYesNoBoxIgnoresEscapeAndMustBeAnswered) {
  for (unsigned flags : {unsigned(MB_YESNO | MB_ICONQUESTION), unsigned(MB_YESNO) | plat::MB_SHELL_YESTOALL}) {
    SCOPED_TRACE(flags);
    Win32Ui ui;
    bool stillOpen = false;
    WindowDriver driver;
    driver.then(WindowDriver::key(VK_ESCAPE));
    driver.also([&](HWND box) {
      stillOpen = IsWindowVisible(box) != FALSE;
      WindowDriver::clickControl(box, IDNO);
    });
    EXPECT_EQ(ui.shellQuestion("Продолжить?", "Вопрос", flags), IDNO);
    EXPECT_TRUE(stillOpen);
    EXPECT_TRUE(driver.unexpected().empty());
  }
}

// A long caption over a short question was cut in the title bar.
TEST(MessageBoxes, WideEnoughForItsCaption) {
  const std::string caption = "Сохранение на съемный диск: результаты и исходные данные за март 2004 г.";
  for (unsigned flags : {unsigned(MB_OK), unsigned(MB_YESNO) | plat::MB_SHELL_YESTOALL}) {
    SCOPED_TRACE(flags);
    Win32Ui ui;
    int width = 0;
    WindowDriver driver;
    driver.then([&](HWND box) {
      RECT r;
      GetWindowRect(box, &r);
      width = r.right - r.left;
      WindowDriver::clickControl(box, flags == MB_OK ? IDOK : IDYES);
    });
    ui.shellQuestion("Да?", caption, flags);
    EXPECT_GE(width, captionWidthNeeded(wide(caption)));
  }
}

TEST(MessageBoxes, PlainMessageAndErrorCarryTheApplicationTitle) {
  Win32Ui ui;
  ui.setApplicationTitle("Архивация данных");
  std::vector<std::wstring> captions;
  WindowDriver driver;
  for (int i = 0; i < 2; ++i)
    driver.then([&](HWND box) {
      captions.push_back(WindowDriver::text(box));
      WindowDriver::pressKey(VK_RETURN);
    });
  ui.showMessage("Готово");
  ui.showException("Нет доступа к файлу");
  EXPECT_EQ(captions, (std::vector<std::wstring>{L"Архивация данных", L"Архивация данных"}));
}

}  // namespace
}  // namespace wingui::test
