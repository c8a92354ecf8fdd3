// The buttons of a box type and its refusing answer: one table for every
// front end, so the headless driver refuses what the desktop's Escape would.
#include <gtest/gtest.h>

#include <vector>

#include "platform/BoxButtons.h"
#include "platform/RefusingUi.h"
#include "platform/WinTypes.h"

namespace {

using namespace plat;

// Flags beyond the button type, such as an icon or a default button, must change neither the list
// nor the refusal, and an unknown type falls back to OK alone. Yes-to-all stands right after Yes.
TEST(BoxButtons, OfferedInWindowsOrderAndRefusedSafely) {
  struct Case {
    unsigned flags;
    std::vector<int> buttons;
    int refusal;
  };
  const Case cases[] = {
      {MB_OK | MB_ICONERROR, {IDOK}, IDOK},
      {MB_OKCANCEL, {IDOK, IDCANCEL}, IDCANCEL},
      {MB_ABORTRETRYIGNORE, {IDABORT, IDRETRY, IDIGNORE}, IDABORT},
      {MB_YESNOCANCEL | MB_DEFBUTTON2, {IDYES, IDNO, IDCANCEL}, IDCANCEL},
      {MB_YESNO | MB_ICONQUESTION, {IDYES, IDNO}, IDNO},
      {MB_RETRYCANCEL, {IDRETRY, IDCANCEL}, IDCANCEL},
      {0xE, {IDOK}, IDOK},  // a type no box has
      {MB_YESNOCANCEL | MB_SHELL_YESTOALL, {IDYES, IDYESTOALL, IDNO, IDCANCEL}, IDCANCEL},
      {MB_YESNO | MB_SHELL_YESTOALL, {IDYES, IDYESTOALL, IDNO}, IDNO},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    EXPECT_EQ(boxButtons(c.flags), c.buttons);
    EXPECT_EQ(refusingAnswer(c.flags), c.refusal);
    // A refusal has to be a button the box shows: MB_YESNO has no Cancel, so its refusal is IDNO,
    // while MB_YESNOCANCEL gives IDCANCEL.
    EXPECT_TRUE(boxOffers(c.flags, c.refusal));
  }
}

TEST(RefusingUi, RefusesEveryQuestionAndNeverCancelsProgress) {
  RefusingUi ui;
  EXPECT_EQ(ui.messageBox("Удалить?", "Тальвира", MB_YESNO), IDNO);
  EXPECT_EQ(ui.messageBox("Готово", "Тальвира", MB_OK), IDOK);
  EXPECT_EQ(ui.shellQuestion("Заменить?", "", MB_YESNOCANCEL | MB_SHELL_YESTOALL), IDCANCEL);
  // Starts with text in it, so that a refused query which cleared or replaced the caller's value
  // would show.
  std::string value = "как было";
  EXPECT_FALSE(ui.inputQuery("Пароль", "Введите", value));
  EXPECT_EQ(value, "как было");
  // True lets the operation go on: refusing questions must not stop work already under way.
  EXPECT_TRUE(ui.shellProgress(1, 2));
  EXPECT_FALSE(ui.findWindowByClass("TMainForm"));
  ui.setApplicationTitle("Тальвира");
  EXPECT_EQ(ui.applicationTitle(), "Тальвира");
}

}  // namespace
