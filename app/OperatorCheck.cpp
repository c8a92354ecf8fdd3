// The operator check: the station index typed before anything that cannot
// be undone, and the first activation of the main window that requires it.

#include <string>

#include "app/frmBack.h"
#include "monthdata/MonthPaths.h"
#include "platform/Ports.h"

namespace {
constexpr const char* kCaption = "Подтверждение операции";
constexpr const char* kPrompt = "Процедура описана в руководстве";
}  // namespace

bool TBackFrm::ConfirmOperator() {
  bool passed = false;
  if (plat::ui().messageBox(kPrompt, kCaption,
                            plat::MB_OKCANCEL | plat::MB_ICONWARNING | plat::MB_DEFBUTTON2) == plat::IDOK) {
    std::string typed = "*****";
    // Exactly the index in decimal: nothing trimmed, no leading zeros. Without
    // a valid index no text passes (not even "0").
    if (plat::ui().inputQuery(kCaption, kPrompt, typed))
      passed = StationIndex != 0 && typed == std::to_string(StationIndex);
  }
  if (!passed) plat::ui().messageBeep(plat::MB_ICONEXCLAMATION);
  return passed;
}

void TBackFrm::FormActivate() {
  if (!FirstActivation) return;
  // Cleared before anything is asked: the boxes below re-activate the window
  // when they close, and that activation must not start a second check.
  FirstActivation = false;
  if (StationIndex == 0 || WorkMonth == 0) {
    plat::ui().showMessage("Программа не подготовлена к эксплуатации!");
    Close();
    return;
  }
  if (!ConfirmOperator()) Close();
}
