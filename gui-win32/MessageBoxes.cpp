// Platform headers before <windows.h>: theirs name the API's constants, which
// <windows.h> makes macros.
#include "platform/BoxButtons.h"
#include "platform/Ui.h"
#include "platform/WinTypes.h"

#include "gui-win32/MessageBoxes.h"

#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <cwchar>
#include <vector>

#include "gui-win32/DialogWindow.h"
#include "gui-win32/WideText.h"

namespace wingui {
namespace {

// Room a title bar takes besides its text: the icon and the buttons, with
// their margins.
constexpr int kTitleBarExtras = 96;

// The box MessageBoxW is about to show, dressed when it first activates
// (a thread's computer-based-training hook sees that moment).
struct BoxBeingShown {
  // Null when the hook could not be set; the box then appears undressed, and nothing is unhooked
  // afterwards.
  HHOOK hook = nullptr;
  unsigned flags = 0;
  std::wstring caption;
  // Set at the first activation, so that switching away and back does not widen and move the box
  // again.
  bool dressed = false;
  // The box's own window procedure, to which boxWithoutRefusal forwards; stays null for a box that
  // may be refused.
  WNDPROC boxProcedure = nullptr;
};
// A hook procedure gets no pointer of the caller's, so the current box reaches it through this
// variable. It is per thread, like the hook itself.
thread_local BoxBeingShown* beingShown = nullptr;
const wchar_t* const kBoxProperty = L"talvero.messageBox";

// A box that must be answered (Yes/No, Abort/Retry/Ignore) ignores Escape
// and closing, as on Windows (Wine's boxes take them as Cancel).
LRESULT CALLBACK boxWithoutRefusal(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* box = static_cast<BoxBeingShown*>(GetPropW(window, kBoxProperty));
  if (!box) return DefWindowProcW(window, msg, wParam, lParam);
  // A dialog turns Escape into a WM_COMMAND with IDCANCEL, which is swallowed only when no button
  // bears that id. The system uses the low four bits of a WM_SYSCOMMAND wParam itself, so they are
  // masked off before the comparison.
  if ((msg == WM_COMMAND && LOWORD(wParam) == IDCANCEL && !GetDlgItem(window, IDCANCEL)) ||
      (msg == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_CLOSE) || msg == WM_CLOSE)
    return 0;
  const WNDPROC original = box->boxProcedure;
  // The window's last message: the property and the replaced procedure are taken off here, while
  // the copy in `original` still lets the box's own procedure see the message.
  if (msg == WM_NCDESTROY) {
    RemovePropW(window, kBoxProperty);
    SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original));
  }
  return CallWindowProcW(original, window, msg, wParam, lParam);
}

void setButtonTexts(HWND box, unsigned flags) {
  for (int id : plat::boxButtons(flags)) {
    HWND button = GetDlgItem(box, id);
    // A box with OK alone gives its button the id of Cancel, so that Escape
    // answers it.
    if (!button && id == IDOK) button = GetDlgItem(box, IDCANCEL);
    if (button) SetWindowTextW(button, wide(plat::boxButtonText(id)).c_str());
  }
}

// Widens the box to its caption; the buttons keep their place in the row
// (centred, or at the right as newer Windows sets them).
void widenForCaption(HWND box, const std::wstring& caption) {
  RECT frame;
  GetWindowRect(box, &frame);
  // Only a shortfall is acted on. A box 200 wide whose caption needs 260 gives dx = 60; a box
  // already wide enough is left alone.
  const int dx = captionWidthNeeded(caption) - (frame.right - frame.left);
  if (dx <= 0) return;
  RECT client;
  GetClientRect(box, &client);
  std::vector<HWND> buttons;
  // Starting values reversed on purpose, so that the first button found replaces both.
  int left = client.right, right = 0;
  for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    wchar_t cls[16] = {};
    GetClassNameW(child, cls, 16);
    if (_wcsicmp(cls, L"Button") != 0) continue;
    RECT r;
    GetWindowRect(child, &r);
    MapWindowPoints(nullptr, box, reinterpret_cast<POINT*>(&r), 2);
    left = std::min<int>(left, r.left);
    right = std::max<int>(right, r.right);
    buttons.push_back(child);
  }
  // Compares the free space on both sides of the button row, with 4 pixels of tolerance. In a
  // client area 300 wide, a row from 110 to 190 leaves 110 and 110 and is centred; one from 200 to
  // 290 leaves 200 and 10 and is at the right.
  const bool centred = std::abs(left - (client.right - right)) <= 4;
  // With dx = 60 the window grows by 30 on each side. A centred row moves 30 to stay centred, a
  // right-hand row the full 60 to keep its margin.
  const int shift = centred ? dx / 2 : dx;
  SetWindowPos(box, nullptr, frame.left - dx / 2, frame.top, frame.right - frame.left + dx, frame.bottom - frame.top,
               SWP_NOZORDER | SWP_NOACTIVATE);
  for (HWND button : buttons) {
    // Positions are read again relative to the client area, so the move of the window itself does
    // not enter into them.
    RECT r;
    GetWindowRect(button, &r);
    MapWindowPoints(nullptr, box, reinterpret_cast<POINT*>(&r), 2);
    SetWindowPos(button, nullptr, r.left + shift, r.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

// Runs for each hook event of the thread while a box is being shown, but acts on a single one: the
// first activation of a dialog. By then the box's buttons exist and can be retitled and measured.
LRESULT CALLBACK watchActivation(int code, WPARAM wParam, LPARAM lParam) {
  BoxBeingShown* box = beingShown;
  if (code == HCBT_ACTIVATE && box && !box->dressed) {
    const HWND window = reinterpret_cast<HWND>(wParam);
    wchar_t cls[16] = {};
    GetClassNameW(window, cls, 16);
    // "#32770" is the system's class for dialogs, message boxes included; activations of other
    // windows pass by without using up `dressed`.
    if (std::wcscmp(cls, L"#32770") == 0) {
      box->dressed = true;
      setButtonTexts(window, box->flags);
      widenForCaption(window, box->caption);
      if (plat::escapeAnswer(box->flags) == 0) {
        // The property must be in place before the procedure is replaced: boxWithoutRefusal finds
        // the box through it, and without it falls back to DefWindowProcW.
        SetPropW(window, kBoxProperty, box);
        box->boxProcedure = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(boxWithoutRefusal)));
      }
    }
  }
  return CallNextHookEx(box ? box->hook : nullptr, code, wParam, lParam);
}

// The shell's replace question: Yes, Yes to all, No (, Cancel).
class ButtonBox final : public DialogWindow {
 public:
  // The layout is worked out before any window exists, because frame() has to report the finished
  // client size.
  ButtonBox(const std::wstring& caption, const std::wstring& text, unsigned flags)
      : caption_(caption), text_(text), flags_(flags), buttons_(plat::boxButtons(flags)) {
    layOut();
  }

 protected:
  Frame frame() const override {
    Frame f;
    f.caption = caption_;
    f.clientWidth = width_;
    f.clientHeight = height_;
    // Without a refusing answer the box has no close button either.
    if (plat::escapeAnswer(flags_) != 0) f.style |= WS_SYSMENU;
    return f;
  }

  bool build() override {
    int x = kMargin;
    if (const wchar_t* icon = iconName()) {
      HWND picture = addControl(L"STATIC", L"", SS_ICON, -1, kMargin, kMargin, 32, 32);
      SendMessageW(picture, STM_SETICON, reinterpret_cast<WPARAM>(LoadIconW(nullptr, icon)), 0);
      x += 32 + kMargin;
    }
    addControl(L"STATIC", text_, SS_LEFT | SS_NOPREFIX, -1, x, kMargin + textTop_, textWidth_, textHeight_);
    const size_t defaultIndex = plat::defaultButtonIndex(flags_);
    int bx = (width_ - rowWidth_) / 2;
    // Stays on the button at the default index, which is also the one Enter presses through
    // DM_SETDEFID.
    HWND focus = nullptr;
    for (size_t i = 0; i < buttons_.size(); ++i) {
      const int id = buttons_[i];
      const DWORD style = WS_TABSTOP | (i == defaultIndex ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
      HWND button = addControl(L"BUTTON", wide(plat::boxButtonText(id)), style, id, bx, buttonTop_,
                               buttonWidths_[i], kButtonHeight);
      if (i == defaultIndex) focus = button;
      bx += buttonWidths_[i] + kGap;
    }
    SendMessageW(handle(), DM_SETDEFID, static_cast<WPARAM>(buttons_[defaultIndex]), 0);
    SetFocus(focus);
    return false;
  }

  void command(int id, int) override {
    // A button's id is the answer as it stands. IDCANCEL without a Cancel button is Escape or
    // closing, and becomes the refusing answer of these flags; where there is none, the box stays
    // open.
    if (std::find(buttons_.begin(), buttons_.end(), id) != buttons_.end()) end(id);
    else if (id == IDCANCEL && plat::escapeAnswer(flags_) != 0) end(plat::escapeAnswer(flags_));
  }

 private:
  static constexpr int kMargin = 12, kGap = 8, kButtonHeight = 25, kMaxTextWidth = 420;

  const wchar_t* iconName() const {
    switch (flags_ & MB_ICONMASK) {
      case MB_ICONERROR: return IDI_HAND;
      case MB_ICONQUESTION: return IDI_QUESTION;
      case MB_ICONWARNING: return IDI_EXCLAMATION;
      case MB_ICONINFORMATION: return IDI_ASTERISK;
      default: return nullptr;
    }
  }

  // Sizes from the text as the dialogs' font draws it.
  void layOut() {
    // The screen's device context serves for measuring, as the box has no window yet.
    HDC dc = GetDC(nullptr);
    HFONT measuring = makeFont(11);
    HGDIOBJ old = SelectObject(dc, measuring);
    RECT r{0, 0, kMaxTextWidth, 0};
    // DT_CALCRECT draws nothing: it fits the rectangle to the text, wrapped at kMaxTextWidth.
    DrawTextW(dc, text_.c_str(), -1, &r, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    textWidth_ = r.right - r.left;
    textHeight_ = r.bottom - r.top;
    rowWidth_ = 0;
    for (int id : buttons_) {
      const std::wstring label = wide(plat::boxButtonText(id));
      SIZE size{};
      GetTextExtentPoint32W(dc, label.c_str(), static_cast<int>(label.size()), &size);
      // Each button is as wide as its label plus 16, but no narrower than the progress dialog's
      // button.
      buttonWidths_.push_back(std::max<int>(plat::ProgressDialogLogic::kButtonWidth, size.cx + 16));
      // The gap is added before each button but the first: three buttons of 80 make 80 + 88 + 88 =
      // 256.
      rowWidth_ += buttonWidths_.back() + (rowWidth_ ? kGap : 0);
    }
    SelectObject(dc, old);
    DeleteObject(measuring);
    ReleaseDC(nullptr, dc);

    const bool icon = iconName() != nullptr;
    const int contentHeight = std::max(textHeight_, icon ? 32 : 0);
    // Centres a text lower than the icon beside it: 13 high next to 32 gives an offset of 9. A
    // taller text sets the content height itself and gets 0.
    textTop_ = (contentHeight - textHeight_) / 2;
    const int contentWidth = (icon ? 32 + kMargin : 0) + textWidth_;
    // The widest of content, button row and caption wins. The caption's need is a whole window's
    // width, so the two side frames come off to make it a client width.
    width_ = std::max({contentWidth + 2 * kMargin, rowWidth_ + 2 * kMargin,
                       captionWidthNeeded(caption_) - 2 * GetSystemMetrics(SM_CXFIXEDFRAME)});
    // With content 32 high the buttons start at 12 + 32 + 12 + 4 = 60, and the client height is 60
    // + 25 + 12 = 97.
    buttonTop_ = kMargin + contentHeight + kMargin + 4;
    height_ = buttonTop_ + kButtonHeight + kMargin;
  }

  std::wstring caption_, text_;
  unsigned flags_;
  std::vector<int> buttons_;
  std::vector<int> buttonWidths_;
  int textWidth_ = 0, textHeight_ = 0, textTop_ = 0, rowWidth_ = 0;
  int width_ = 0, height_ = 0, buttonTop_ = 0;
};

}  // namespace

int captionWidthNeeded(const std::wstring& caption) {
  NONCLIENTMETRICSW metrics{};
  // The size has to be filled in before the call, which checks it.
  metrics.cbSize = sizeof metrics;
  SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
  HFONT titleFont = CreateFontIndirectW(&metrics.lfCaptionFont);
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, titleFont);
  SIZE size{};
  GetTextExtentPoint32W(dc, caption.c_str(), static_cast<int>(caption.size()), &size);
  // The font must be out of the device context before it is deleted.
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  DeleteObject(titleFont);
  return size.cx + kTitleBarExtras;
}

int showMessageBox(HWND owner, const std::string& caption, const std::string& text, unsigned flags) {
  const std::wstring wideCaption = wide(caption), wideText = wide(text);
  if (flags & plat::MB_SHELL_YESTOALL) {
    ButtonBox box(wideCaption, wideText, flags);
    return box.runModal(owner);
  }
  BoxBeingShown box;
  box.flags = flags;
  box.caption = wideCaption;
  BoxBeingShown* outer = beingShown;  // a box may open while another is dressed
  // Points into this stack frame, so it has to be put back before returning. Restoring `outer`
  // rather than null lets a box further up the stack go on being found by its hook.
  beingShown = &box;
  box.hook = SetWindowsHookExW(WH_CBT, watchActivation, nullptr, GetCurrentThreadId());
  const int answer = MessageBoxW(owner, wideText.c_str(), wideCaption.c_str(), flags);
  if (box.hook) UnhookWindowsHookEx(box.hook);
  beingShown = outer;
  // A box with one button has one answer, however it was closed (Windows
  // answers Escape with IDOK there, Wine with IDCANCEL).
  const auto buttons = plat::boxButtons(flags);
  return buttons.size() == 1 ? buttons.front() : answer;
}

}  // namespace wingui
