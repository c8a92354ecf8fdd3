// The main window as the program has it after start-up (FormCreate), for
// the tests of its settings, menu, journal and operator check.
#pragma once

#include <memory>

#include "app/frmBack.h"

inline std::unique_ptr<TBackFrm> createForm() {
  auto form = std::make_unique<TBackFrm>();
  form->FormCreate();
  return form;
}
