// The buttons of a box type and its refusing answer: one table for every
// front end, so the headless driver refuses what the desktop's Escape would.
#include <gtest/gtest.h>

#include <vector>

#include "platform/BoxButtons.h"
#include "platform/RefusingUi.h"
#include "platform/WinTypes.h"

namespace {

using namespace plat;

TEST(BoxButtons, OfferedInWindowsOrderAndRefusedSafely) {
  struct Case {
    unsigned flags;
    std::vector<int> buttons;
    int refusal;
    size_t defaultIndex;  // the button Enter presses at first
    int escape;           // Escape and the close button; 0: they do nothing
  };
  const Case cases[] = {
      {MB_OK | MB_ICONERROR, {IDOK}, IDOK, 0, IDOK},
      {MB_OKCANCEL, {IDOK, IDCANCEL}, IDCANCEL, 0, IDCANCEL},
      {MB_ABORTRETRYIGNORE, {IDABORT, IDRETRY, IDIGNORE}, IDABORT, 0, 0},
      {MB_YESNOCANCEL | MB_DEFBUTTON2, {IDYES, IDNO, IDCANCEL}, IDCANCEL, 1, IDCANCEL},
      {MB_YESNO | MB_ICONQUESTION, {IDYES, IDNO}, IDNO, 0, 0},
      {MB_RETRYCANCEL, {IDRETRY, IDCANCEL}, IDCANCEL, 0, IDCANCEL},
      {0xE, {IDOK}, IDOK, 0, IDOK},  // a type no box has
      {MB_YESNOCANCEL | MB_SHELL_YESTOALL, {IDYES, IDYESTOALL, IDNO, IDCANCEL}, IDCANCEL, 0, IDCANCEL},
      {MB_YESNO | MB_SHELL_YESTOALL, {IDYES, IDYESTOALL, IDNO}, IDNO, 0, 0},
      {MB_OKCANCEL | 0x200, {IDOK, IDCANCEL}, IDCANCEL, 1, IDCANCEL},  // MB_DEFBUTTON3 past the last button
      {MB_YESNOCANCEL | 0x200, {IDYES, IDNO, IDCANCEL}, IDCANCEL, 2, IDCANCEL},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    EXPECT_EQ(boxButtons(c.flags), c.buttons);
    EXPECT_EQ(refusingAnswer(c.flags), c.refusal);
    EXPECT_TRUE(boxOffers(c.flags, c.refusal));
    EXPECT_EQ(defaultButtonIndex(c.flags), c.defaultIndex);
    EXPECT_EQ(escapeAnswer(c.flags), c.escape);
  }
}

TEST(RefusingUi, RefusesEveryQuestionAndNeverCancelsProgress) {
  RefusingUi ui;
  EXPECT_EQ(ui.messageBox("Удалить?", "Тальвира", MB_YESNO), IDNO);
  EXPECT_EQ(ui.messageBox("Готово", "Тальвира", MB_OK), IDOK);
  EXPECT_EQ(ui.shellQuestion("Заменить?", "", MB_YESNOCANCEL | MB_SHELL_YESTOALL), IDCANCEL);
  std::string value = "как было";
  EXPECT_FALSE(ui.inputQuery("Пароль", "Введите", value));
  EXPECT_EQ(value, "как было");
  EXPECT_TRUE(ui.shellProgress(1, 2));
  EXPECT_FALSE(ui.findWindowByClass("TMainForm"));
  ui.setApplicationTitle("Тальвира");
  EXPECT_EQ(ui.applicationTitle(), "Тальвира");
}

}  // namespace
