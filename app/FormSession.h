// What a desktop main window does with the main form, alike in every front
// end: runs a menu item's command, one at a time and never inside an
// activation, with the commands disabled meanwhile and the default
// exception handler around it; runs every activation (the first one checks
// the operator and the station); and closes the window once the form is
// closed. The view keeps what is its own: its menu, its window, its loop.
#pragma once

#include <functional>
#include <string>

#include "app/frmBack.h"

class FormSession {
 public:
  /// The view's side of a session.
  struct View {
    std::function<void(bool enabled)> setCommandsEnabled;
    std::function<void()> commandFinished;  // the Ui's windows of the command go
    std::function<void()> close;            // the form is closed: the window goes
  };

  FormSession(TBackFrm& form, View view) : form_(form), view_(std::move(view)) {}

  /// Runs the command of a menu item (nothing while one runs or an
  /// activation is on, nor for an item without a command).
  void runItem(const std::string& itemName);
  /// The window was activated: FormActivate, unless busy or closed.
  void activated();

  /// A command or an activation is on the stack: the window must stay.
  bool busy() const { return running_ || activating_; }
  bool commandRunning() const { return running_; }
  /// Whether the first activation ended the program (operator check
  /// refused, station not prepared): the program's exit status is then 1.
  bool endedAtStart() const { return endedAtStart_; }

 private:
  void closeIfFormClosed();

  TBackFrm& form_;
  View view_;
  bool running_ = false;
  bool activating_ = false;
  bool endedAtStart_ = false;
};
