// WindowDriver: plays the operator in front of the real windows. While a
// dialog runs its modal loop, a thread timer looks for the dialog window
// that has just opened (the thread's enabled, visible dialog) and answers
// it with the next step, through the window's controls as an operator
// would: buttons clicked, keys pressed on the focused control, text typed.
//
// then() answers the next dialog that opens; also() acts again on the
// dialog the step before acted on, once that dialog has taken what the
// step did (its queued clicks and keys). A dialog met when no step is left,
// or left open by its step, is refused (Cancel, then its last button) and
// noted in unexpected().
#pragma once

#include "platform/WinTypes.h"

#include <windows.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace wingui::test {

class WindowDriver {
 public:
  using Step = std::function<void(HWND dialog)>;

  WindowDriver();
  ~WindowDriver();
  WindowDriver(const WindowDriver&) = delete;
  WindowDriver& operator=(const WindowDriver&) = delete;

  WindowDriver& then(Step step);
  WindowDriver& also(Step step);
  bool finished() const { return steps_.empty(); }
  const std::vector<std::wstring>& unexpected() const { return unexpected_; }

  /// The step that clicks the dialog's control with that id.
  static Step click(int id);
  /// The step that presses a key on the control with the focus.
  static Step key(WPARAM virtualKey);

  // What an operator reads and does.
  static std::wstring text(HWND window);
  static void clickControl(HWND dialog, int id);
  /// Posts the key to the focused control; the dialog's loop takes it.
  static void pressKey(WPARAM virtualKey);
  /// Replaces the text of an edit field as typing over it does.
  static void typeText(HWND edit, const std::wstring& text);
  static SIZE clientSize(HWND window);

 private:
  static void CALLBACK tick(HWND, UINT, UINT_PTR, DWORD);
  void poll();

  UINT_PTR timer_ = 0;
  struct Planned {
    Step step;
    bool sameDialog;
  };
  std::deque<Planned> steps_;
  std::vector<std::wstring> unexpected_;
  HWND answered_ = nullptr;  // the dialog the last step acted on
  int waited_ = 0;           // ticks that dialog has stayed open since
  bool busy_ = false;
};

}  // namespace wingui::test
