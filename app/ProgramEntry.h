// The program entry's logic, shared by the desktop program and the headless
// driver.
#pragma once

#include <memory>

#include "app/frmBack.h"

/// Probes for the processing software's window (class "_KLVT_") through the
/// Ui port: when found, beeps, shows "Работает ПО ВЕРГА!" and answers
/// nullptr. Otherwise creates the main window and runs FormCreate; the view
/// then shows it and calls FormActivate.
std::unique_ptr<TBackFrm> CreateMainWindow();
