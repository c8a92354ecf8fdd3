/*
 * Turns the flags of a message box into its list of buttons and answers questions about that list:
 * which button is the default, what Escape gives and which answer refuses. These questions all go
 * through boxButtons, so they follow the list it builds. That list holds at least one button,
 * which the uses of front() and size() - 1 rely on.
 */
#include "platform/BoxButtons.h"

#include <algorithm>

#include "platform/Ui.h"
#include "platform/WinTypes.h"

namespace plat {

std::vector<int> boxButtons(unsigned flags) {
  std::vector<int> buttons;
  switch (flags & MB_TYPEMASK) {
    case MB_OKCANCEL: buttons = {IDOK, IDCANCEL}; break;
    case MB_ABORTRETRYIGNORE: buttons = {IDABORT, IDRETRY, IDIGNORE}; break;
    case MB_YESNOCANCEL: buttons = {IDYES, IDNO, IDCANCEL}; break;
    case MB_YESNO: buttons = {IDYES, IDNO}; break;
    case MB_RETRYCANCEL: buttons = {IDRETRY, IDCANCEL}; break;
    default: buttons = {IDOK}; break;
  }
  if (flags & MB_SHELL_YESTOALL) {
    // The shell's replace question: Yes, Yes to all, No, Cancel.
    auto yes = std::find(buttons.begin(), buttons.end(), IDYES);
    // With no Yes in the list, Yes to all goes in at the front.
    buttons.insert(yes == buttons.end() ? buttons.begin() : yes + 1, IDYESTOALL);
  }
  return buttons;
}

bool boxOffers(unsigned flags, int answer) {
  const auto buttons = boxButtons(flags);
  return std::find(buttons.begin(), buttons.end(), answer) != buttons.end();
}

size_t defaultButtonIndex(unsigned flags) {
  const size_t wanted = (flags >> 8) & 0xF;  // MB_DEFBUTTON2 0x100, MB_DEFBUTTON3 0x200
  // Flags with 0x200 ask for index 2; a Yes/No box has two buttons, so the result is 1.
  return std::min(wanted, boxButtons(flags).size() - 1);
}

int escapeAnswer(unsigned flags) {
  const auto buttons = boxButtons(flags);
  if (boxOffers(flags, IDCANCEL)) return IDCANCEL;
  return buttons.size() == 1 ? buttons.front() : 0;
}

const char* boxButtonText(int answer) {
  switch (answer) {
    case IDOK: return "ОК";
    case IDCANCEL: return "Отмена";
    case IDABORT: return "Прервать";
    case IDRETRY: return "Повтор";
    case IDIGNORE: return "Пропустить";
    case IDYES: return "Да";
    case IDNO: return "Нет";
    case IDYESTOALL: return "Да для всех";
    default: return "";
  }
}

int refusingAnswer(unsigned flags) {
  // The order matters: a Yes/No/Cancel box offers two of these and must give Cancel.
  for (int id : {IDCANCEL, IDNO, IDABORT})
    if (boxOffers(flags, id)) return id;
  return boxButtons(flags).front();
}

}  // namespace plat
