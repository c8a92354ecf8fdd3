// DialogWindow: a dialog built in code. The window comes from an empty
// in-memory dialog template (so the dialog manager gives it Tab, Enter,
// Escape and the default button); its controls are placed in pixels of the
// client area, as the forms lay them out, in one font of the form's size.
//
// Modal dialogs run their own message loop (runModal), which lets a dialog
// see its keys before the focused control does (previewKey, the forms'
// KeyPreview). Modeless ones (the progress windows) take part in every loop
// of the thread through dispatch.
#pragma once

#include <string>

#include <windows.h>

namespace wingui {

class DialogWindow {
 public:
  DialogWindow() = default;
  DialogWindow(const DialogWindow&) = delete;
  DialogWindow& operator=(const DialogWindow&) = delete;
  virtual ~DialogWindow();

  /// Shows the dialog modally over `owner` (disabled meanwhile) and answers
  /// the result given to end(); a WM_QUIT ends it with IDCANCEL and is
  /// posted again for the loop outside.
  int runModal(HWND owner);
  /// Creates the dialog modeless and hidden.
  HWND create(HWND owner);
  /// Ends a modal dialog with that result.
  void end(int result);
  HWND handle() const { return hwnd_; }
  /// The control with that id.
  HWND item(int id) const { return GetDlgItem(hwnd_, id); }

  /// Hands a message of the thread's queue to the open dialog it belongs
  /// to (key preview, dialog keys), else translates and dispatches it.
  static void dispatch(MSG& msg);
  /// Lets every pending message run (Application.ProcessMessages).
  static void processPending();

 protected:
  struct Frame {
    std::wstring caption;
    int clientWidth = 0, clientHeight = 0;
    DWORD style = WS_POPUP | WS_CAPTION | DS_MODALFRAME;
    DWORD exStyle = 0;
    int fontPixels = 11;
  };
  /// The window: caption, client size, styles and the controls' font.
  virtual Frame frame() const = 0;
  /// Creates the controls (the dialog exists, not yet shown). Answers
  /// whether the dialog manager is to put the focus on the first control.
  virtual bool build() = 0;
  /// WM_COMMAND from a control (or IDOK / IDCANCEL from the dialog keys
  /// and the close button).
  virtual void command(int id, int code) { (void)id, (void)code; }
  /// Any other message; answers whether it was handled (`result` then is
  /// the dialog procedure's answer).
  virtual bool message(UINT msg, WPARAM wParam, LPARAM lParam, INT_PTR& result);
  /// A key pressed in the dialog, before the control with the focus sees
  /// it; true swallows it.
  virtual bool previewKey(WPARAM key) { (void)key; return false; }
  /// Whether the dialog keys (Tab, Enter, Escape) work; a window that wants
  /// every key itself answers false.
  virtual bool usesDialogKeys() const { return true; }

  /// A child control at pixel bounds of the client area, in the form's
  /// font; a push button grows to show its caption whole in that font.
  HWND addControl(const wchar_t* windowClass, const std::wstring& text, DWORD style, int id, int left, int top,
                  int width, int height, DWORD exStyle = 0);
  HFONT font() const { return font_; }
  /// The width a push button needs to show its caption whole in that font.
  static int buttonWidthNeeded(HFONT font, const std::wstring& caption);
  /// A font of that pixel height in the dialogs' face.
  static HFONT makeFont(int pixels, bool bold = false, bool underline = false);

 private:
  static INT_PTR CALLBACK procedure(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  /// The open dialog that a message's window belongs to.
  static DialogWindow* owning(HWND hwnd);

  HWND hwnd_ = nullptr;
  HFONT font_ = nullptr;
  bool ended_ = true;
  int result_ = IDCANCEL;
  bool linked_ = false;
  DialogWindow* nextOpen_ = nullptr;
  static DialogWindow* open_;  // the thread's open dialogs, newest first
};

}  // namespace wingui
