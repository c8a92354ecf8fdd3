/*
 * Answers modal dialogs from a 20 ms thread timer, whose messages the dialogs' own loops dispatch.
 * The timer callback gets no object pointer, so the constructor publishes the driver in `running`;
 * one driver at a time can be served that way. Each tick finds the dialog in front and runs the
 * next queued step on it, waits for it to close, or refuses it.
 */
#include "WindowDriver.h"

#include <cwchar>

namespace wingui::test {
namespace {

WindowDriver* running = nullptr;

// The dialog the operator faces: the thread's visible, enabled dialog
// window (a modal dialog disables the windows below it).
HWND dialogInFront() {
  HWND found = nullptr;
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND window, LPARAM into) -> BOOL {
        wchar_t cls[16] = {};
        GetClassNameW(window, cls, 16);
        // TRUE moves on to the next window and FALSE ends the search, so the first match wins.
        // "#32770" is the class name of standard Windows dialogs.
        if (std::wcscmp(cls, L"#32770") != 0 || !IsWindowVisible(window) || !IsWindowEnabled(window)) return TRUE;
        *reinterpret_cast<HWND*>(into) = window;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found;
}

}  // namespace

WindowDriver::WindowDriver() {
  running = this;
  timer_ = SetTimer(nullptr, 0, 20, tick);
}

WindowDriver::~WindowDriver() {
  KillTimer(nullptr, timer_);
  running = nullptr;
}

WindowDriver& WindowDriver::then(Step step) {
  steps_.push_back({std::move(step), false});
  return *this;
}

WindowDriver& WindowDriver::also(Step step) {
  steps_.push_back({std::move(step), true});
  return *this;
}

void CALLBACK WindowDriver::tick(HWND, UINT, UINT_PTR, DWORD) {
  if (running) running->poll();
}

void WindowDriver::poll() {
  // A step that pumps messages can let the timer fire inside it; that tick must not start a second
  // step.
  if (busy_) return;
  const HWND dialog = dialogInFront();
  if (!dialog) return;
  // Windows hands out WM_TIMER only when no posted messages wait, so an also() step on the same
  // dialog runs after the clicks and keys the previous step posted.
  const bool again = dialog == answered_;
  if (again && (steps_.empty() || !steps_.front().sameDialog)) {
    // Its step did not close it: refuse it, as an operator giving up would.
    if (++waited_ == 100) {
      // 100 ticks of 20 ms are about 2 seconds. The equality test makes this happen once per
      // answered dialog; the click on the last child follows at tick 150, about a second later.
      unexpected_.push_back(L"<left open> " + text(dialog));
      PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    } else if (waited_ == 150) {
      HWND last = nullptr;
      for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) last = c;
      if (last) PostMessageW(last, BM_CLICK, 0, 0);
    }
    return;
  }
  if (!again && !steps_.empty() && steps_.front().sameDialog) return;  // waits for its dialog
  busy_ = true;
  answered_ = dialog;
  waited_ = 0;
  if (steps_.empty()) {
    unexpected_.push_back(text(dialog));
    PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
  } else {
    Step step = std::move(steps_.front().step);
    steps_.pop_front();
    step(dialog);
  }
  busy_ = false;
}

WindowDriver::Step WindowDriver::click(int id) {
  return [id](HWND dialog) { clickControl(dialog, id); };
}

WindowDriver::Step WindowDriver::key(WPARAM virtualKey) {
  return [virtualKey](HWND) { pressKey(virtualKey); };
}

std::wstring WindowDriver::text(HWND window) {
  const int length = GetWindowTextLengthW(window);
  std::wstring s(static_cast<size_t>(length) + 1, L'\0');
  GetWindowTextW(window, s.data(), length + 1);
  s.resize(static_cast<size_t>(length));
  return s;
}

void WindowDriver::clickControl(HWND dialog, int id) {
  // BM_CLICK presses and releases the button as the mouse does.
  PostMessageW(GetDlgItem(dialog, id), BM_CLICK, 0, 0);
}

void WindowDriver::pressKey(WPARAM virtualKey) {
  HWND target = GetFocus();
  PostMessageW(target, WM_KEYDOWN, virtualKey, 1);
  // Repeat count 1 with bits 30 and 31 set: the key was down and is now released.
  PostMessageW(target, WM_KEYUP, virtualKey, 0xC0000001);
}

void WindowDriver::typeText(HWND edit, const std::wstring& text) {
  // The range 0 to -1 selects the whole text, so the replacement leaves nothing of the old; TRUE
  // lets the edit undo it.
  SendMessageW(edit, EM_SETSEL, 0, -1);
  SendMessageW(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text.c_str()));
}

SIZE WindowDriver::clientSize(HWND window) {
  RECT r{};
  GetClientRect(window, &r);
  return SIZE{r.right - r.left, r.bottom - r.top};
}

}  // namespace wingui::test
