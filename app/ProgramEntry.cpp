#include "app/ProgramEntry.h"

#include "platform/Ports.h"

std::unique_ptr<TBackFrm> CreateMainWindow() {
  // The processing software works on the very files this program copies,
  // packs and deletes: while its window exists, nothing starts. The message
  // comes before the title is set, so its box carries the default title.
  if (plat::ui().findWindowByClass("_KLVT_")) {
    plat::ui().messageBeep(plat::MB_ICONEXCLAMATION);
    plat::ui().showMessage("Работает ПО ВЕРГА!");
    return nullptr;
  }
  auto form = std::make_unique<TBackFrm>();
  form->FormCreate();
  return form;
}

bool RunGuarded(const std::function<void()>& handler) {
  try {
    handler();
    return true;
  } catch (const std::exception& e) {
    plat::ui().showException(e.what());
  } catch (...) {
    plat::ui().showException("Неизвестная ошибка");
  }
  return false;
}
