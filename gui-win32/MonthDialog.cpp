// Platform headers before <windows.h>: theirs name the API's constants, which
// <windows.h> makes macros.
#include "platform/WinTypes.h"

#include "gui-win32/MonthDialog.h"

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <string>

#include "gui-win32/WideText.h"

namespace wingui {
namespace {

using Form = plat::MonthDialogLogic;

plat::MonthDialogLogic::Key keyOf(WPARAM key) {
  switch (key) {
    case VK_RETURN: return Form::Key::Enter;
    case VK_ESCAPE: return Form::Key::Escape;
    case VK_DELETE: return Form::Key::Delete;
    default: return Form::Key::Other;
  }
}

}  // namespace

MonthDialog::MonthDialog(plat::MonthDialogLogic& form)
    : form_(form), fieldBrush_(CreateSolidBrush(GetSysColor(COLOR_WINDOW))) {}

MonthDialog::~MonthDialog() { DeleteObject(fieldBrush_); }

DialogWindow::Frame MonthDialog::frame() const {
  Frame f;
  f.caption = wide(Form::kCaption);
  f.clientWidth = Form::kClientWidth;
  f.clientHeight = Form::kClientHeight;
  f.fontPixels = Form::kFontPixels;
  return f;  // no WS_SYSMENU: no close button
}

bool MonthDialog::build() {
  auto spin = [this](const Form::Control& at, int editId, int spinId, int low, int high) {
    HWND edit = addControl(L"EDIT", L"", WS_TABSTOP | ES_READONLY | ES_NUMBER, editId, at.left, at.top, at.width,
                           at.height, WS_EX_CLIENTEDGE);
    // The up-down control sits inside the edit's right end, as a spin
    // edit's buttons do; it changes nothing itself (UDN_DELTAPOS below).
    HWND arrows = addControl(UPDOWN_CLASSW, L"", UDS_ALIGNRIGHT | UDS_ARROWKEYS, spinId, 0, 0, 0, 0);
    SendMessageW(arrows, UDM_SETBUDDY, reinterpret_cast<WPARAM>(edit), 0);
    SendMessageW(arrows, UDM_SETRANGE32, static_cast<WPARAM>(low), static_cast<LPARAM>(high));
  };
  spin(Form::kYearSpin, kYearEdit, kYearSpin, Form::kMinYear, Form::kMaxYear);
  spin(Form::kMonthSpin, kMonthEdit, kMonthSpin, Form::kMonthSpinMin, Form::kMonthSpinMax);
  const auto button = [this](const Form::Control& at, int id, DWORD style) {
    return addControl(L"BUTTON", wide(at.caption), WS_TABSTOP | style, id, at.left, at.top, at.width, at.height);
  };
  button(Form::kOkButton, kOkButton, BS_DEFPUSHBUTTON);
  HWND cancel = button(Form::kCancelButton, kCancelButton, BS_PUSHBUTTON);
  refresh();
  SetFocus(cancel);
  return false;
}

void MonthDialog::refresh() {
  const auto show = [this](int editId, int spinId, int value) {
    SetWindowTextW(item(editId), std::to_wstring(value).c_str());
    SendMessageW(item(spinId), UDM_SETPOS32, 0, value);
  };
  show(kYearEdit, kYearSpin, form_.seYear);
  show(kMonthEdit, kMonthSpin, form_.seMonth);
}

void MonthDialog::command(int id, int) {
  // The close command of the system menu and Escape come as IDCANCEL too.
  if (id == kOkButton || id == kCancelButton) end(id);
}

bool MonthDialog::message(UINT msg, WPARAM wParam, LPARAM lParam, INT_PTR& result) {
  if (msg == WM_NOTIFY) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header->code != UDN_DELTAPOS || (header->idFrom != kYearSpin && header->idFrom != kMonthSpin)) return false;
    const auto* step = reinterpret_cast<const NMUPDOWN*>(lParam);
    const bool year = header->idFrom == kYearSpin;
    const int low = year ? Form::kMinYear : Form::kMonthSpinMin;
    const int high = year ? Form::kMaxYear : Form::kMonthSpinMax;
    const int shown = year ? form_.seYear : form_.seMonth;
    const int value = std::min(high, std::max(low, shown + step->iDelta));
    if (value != shown) {
      if (year) form_.seYearChange(value);
      else form_.seMonthChange(value);
    }
    refresh();
    // The control's own change is refused: the spins show the form's values.
    SetWindowLongPtrW(handle(), DWLP_MSGRESULT, TRUE);
    result = TRUE;
    return true;
  }
  if (msg == WM_CTLCOLORSTATIC) {
    // The read-only fields are drawn as fields, not as greyed text.
    const HWND control = reinterpret_cast<HWND>(lParam);
    if (control == item(kYearEdit) || control == item(kMonthEdit)) {
      SetBkColor(reinterpret_cast<HDC>(wParam), GetSysColor(COLOR_WINDOW));
      result = reinterpret_cast<INT_PTR>(fieldBrush_);
      return true;
    }
  }
  (void)wParam;
  return false;
}

bool MonthDialog::previewKey(WPARAM key) {
  const Form::Key k = keyOf(key);
  if (k == Form::Key::Other) return false;
  bool handled = false;
  const int result = form_.FormKeyDown(k, handled);
  if (result == IDOK || result == IDCANCEL) {
    end(result);  // as the button of that result clicked
    return true;
  }
  return handled;
}

}  // namespace wingui
