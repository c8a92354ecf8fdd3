// TBackFrm: construction, window creation, caption and exit. The settings
// (Settings.cpp), the menu tree (MainMenu.cpp), the journal (Journal.cpp) and
// the operator check (OperatorCheck.cpp) live beside it.

#include "app/frmBack.h"

#include "app/Settings.h"
#include "commands/register/RegisterSession.h"
#include "monthdata/MonthPaths.h"
#include "platform/Ports.h"

TBackFrm::TBackFrm() { buildMenu(); }

TBackFrm::~TBackFrm() = default;

RegisterSession& TBackFrm::CopyRegister() {
  if (!registerSession_) registerSession_ = std::make_unique<RegisterSession>(*this);
  return *registerSession_;
}

void TBackFrm::endCommand() {
  // The facts are written while the month is still held.
  registerSession_.reset();
  monthLock_.reset();
}

void TBackFrm::FormCreate() {
  FirstActivation = true;
  plat::ui().setApplicationTitle("Архивация данных Тальвира (посв. АЭ 31475)");
  WorkMonth = 0;
  // The unit's settings start empty for every window created (one per run;
  // tests create several).
  StationIndex = 0;
  ByYears = false;

  // Without the workstation folders nothing else is set up: the first
  // activation reports it and closes the window.
  if (!LocateWorkstation()) return;

  SetCaption("Архивация");
  if (MenuItem* about = FindItem("About1")) about->rightJustify = true;
  WorkMonth = oneMonthBefore(plat::clock().now());
  readSettings();
}

void TBackFrm::SetCaption(const std::string& caption) {
  caption_ = caption;
  plat::ui().setMainCaption(caption);
}

void TBackFrm::idExit1Click() { Close(); }
