// The program entry's logic, shared by the desktop program and the headless
// driver.
#pragma once

#include <functional>
#include <memory>

#include "app/frmBack.h"

/// Probes for the processing software's window (class "_KLVT_") through the
/// Ui port: when found, beeps, shows "Работает ПО ВЕРГА!" and answers
/// nullptr. Otherwise creates the main window and runs FormCreate; the view
/// then shows it and calls FormActivate.
std::unique_ptr<TBackFrm> CreateMainWindow();

/// The default exception handler of every front end: runs a menu command
/// or the window's activation; an exception that escapes it is shown to the
/// operator through the Ui port and the program goes on, its window still
/// usable. Answers false when one was shown.
bool RunGuarded(const std::function<void()>& handler);
