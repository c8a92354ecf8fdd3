// MainWindow: the view of the main window TBackFrm, a Win32 window of the
// class "TBackFrm".
//
// A small window of fixed size (single border, system menu and minimise
// only) whose content is the menu bar built from TBackFrm::MainMenu1():
// captions with their access keys (a bar item without one gets its first
// letter), hidden items left out, shortcuts as accelerators shown beside
// their items (Alt+X works with a menu open too), the About command at the
// right end of the bar. The caption is the form's (the status line), also
// drawn whole inside the window. A menu command runs the item's handler;
// while it runs every command is greyed and the window cannot be closed.
// An exception escaping a handler goes to Ui::showException and the window
// stays usable. Every activation runs FormActivate; the window closes when
// the form is closed.
#pragma once

#include <string>
#include <vector>

#include "app/FormSession.h"
#include "app/frmBack.h"

#include <windows.h>

namespace wingui {

class Win32Ui;

class MainWindow {
 public:
  /// The window's client area below the menu bar, as the form has it.
  static constexpr int kClientWidth = 236, kClientHeight = 74;
  static constexpr int kFontPixels = 11;

  MainWindow(TBackFrm& form, Win32Ui& ui);
  ~MainWindow();
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  HWND handle() const { return hwnd_; }
  /// Shows the window and runs the thread's message loop until the window
  /// is gone (a WM_QUIT ends it too).
  void run();
  /// The menu command of an item (0: none, or the item is hidden).
  UINT commandOf(const std::string& itemName) const;
  bool commandRunning() const { return session_.commandRunning(); }
  /// Whether the first activation ended the program (operator check
  /// refused, station not prepared): the program's exit status is then 1.
  bool endedAtStart() const { return session_.endedAtStart(); }

 private:
  static LRESULT CALLBACK procedure(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  LRESULT message(UINT msg, WPARAM wParam, LPARAM lParam);
  void buildMenu();
  void addItems(HMENU menu, const MenuItem& parent, bool bar);
  void runItem(UINT command);
  void paint(HDC dc);
  void setCommandsEnabled(bool enabled);
  /// The command of a shortcut pressed with a menu open, 0 when none.
  UINT shortcutCommand(wchar_t key) const;

  TBackFrm& form_;
  Win32Ui& ui_;
  HWND hwnd_ = nullptr;
  HMENU menu_ = nullptr;
  HACCEL accelerators_ = nullptr;
  HFONT font_ = nullptr;
  std::vector<std::string> commands_;  // item names by command - kFirstCommand
  std::vector<ACCEL> shortcuts_;
  FormSession session_;
};

}  // namespace wingui
