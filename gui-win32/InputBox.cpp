// Platform headers before <windows.h>: theirs name the API's constants, which
// <windows.h> makes macros.
#include "platform/BoxButtons.h"
#include "platform/Dialogs.h"
#include "platform/WinTypes.h"

#include "gui-win32/InputBox.h"

#include <windows.h>

#include <algorithm>

#include "gui-win32/DialogWindow.h"
#include "gui-win32/MessageBoxes.h"
#include "gui-win32/WideText.h"

namespace wingui {
namespace {

// Asks for one line of text in a modal dialog. showInputBox hands its strings to an InputDialog,
// which converts them to wide text, fits its width to the caption and runs until OK or cancel.
// command stores the typed text only on OK, and only then does showInputBox convert it back into
// the caller's string.
constexpr int kEditId = 100;

class InputDialog final : public DialogWindow {
 public:
  InputDialog(const std::string& caption, const std::string& prompt, const std::string& value)
      : caption_(wide(caption)), prompt_(wide(prompt)), value_(wide(value)) {
    // width_ is a client width, so both side frames come off the caption's need: 400 with 3-pixel
    // frames gives 394.
    width_ = std::max(kMinWidth, captionWidthNeeded(caption_) - 2 * GetSystemMetrics(SM_CXFIXEDFRAME));
  }

  const std::wstring& entered() const { return value_; }

 protected:
  Frame frame() const override {
    Frame f;
    f.caption = caption_;
    f.clientWidth = width_;
    f.clientHeight = kHeight;
    f.style |= WS_SYSMENU;  // closing it cancels
    return f;
  }

  bool build() override {
    using Form = plat::ProgressDialogLogic;  // the platform's button size
    addControl(L"STATIC", prompt_, SS_LEFT | SS_NOPREFIX, -1, kMargin, kMargin, width_ - 2 * kMargin, 16);
    HWND edit = addControl(L"EDIT", value_, WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, kEditId, kMargin, 28,
                           width_ - 2 * kMargin, 21, WS_EX_CLIENTEDGE);
    // Centres both buttons and their gap of 8: at 75 pixels each in a width of 270, they start at
    // 56 and 139.
    const int buttonsLeft = (width_ - 2 * Form::kButtonWidth - 8) / 2;
    addControl(L"BUTTON", wide(plat::boxButtonText(IDOK)), WS_TABSTOP | BS_DEFPUSHBUTTON, IDOK, buttonsLeft,
               kButtonTop, Form::kButtonWidth, Form::kButtonHeight);
    addControl(L"BUTTON", wide(plat::boxButtonText(IDCANCEL)), WS_TABSTOP, IDCANCEL,
               buttonsLeft + Form::kButtonWidth + 8, kButtonTop, Form::kButtonWidth, Form::kButtonHeight);
    SetFocus(edit);
    // Selects the whole text, so typing replaces it.
    SendMessageW(edit, EM_SETSEL, 0, -1);
    return false;
  }

  void command(int id, int) override {
    if (id == IDOK) {
      // Read now because runModal destroys the edit control before it returns. The extra character
      // is for the terminating null, which resize drops; an empty line still counts as OK.
      const int length = GetWindowTextLengthW(item(kEditId));
      std::wstring text(static_cast<size_t>(length) + 1, L'\0');
      GetWindowTextW(item(kEditId), text.data(), length + 1);
      text.resize(static_cast<size_t>(length));
      value_ = text;
      end(IDOK);
    } else if (id == IDCANCEL) {
      end(IDCANCEL);
    }
  }

 private:
  static constexpr int kMinWidth = 270, kMargin = 10, kButtonTop = 62, kHeight = 97;
  std::wstring caption_, prompt_, value_;
  int width_ = kMinWidth;
};

}  // namespace

bool showInputBox(HWND owner, const std::string& caption, const std::string& prompt, std::string& value) {
  InputDialog dialog(caption, prompt, value);
  // A dialog that could not be created also gives IDCANCEL, leaving value untouched.
  if (dialog.runModal(owner) != IDOK) return false;
  value = narrow(dialog.entered());
  return true;
}

}  // namespace wingui
