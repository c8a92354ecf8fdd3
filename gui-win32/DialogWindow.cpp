#include "gui-win32/DialogWindow.h"

#include <algorithm>

namespace wingui {

DialogWindow* DialogWindow::open_ = nullptr;

DialogWindow::~DialogWindow() {
  if (hwnd_) DestroyWindow(hwnd_);
  for (DialogWindow** at = &open_; *at; at = &(*at)->nextOpen_)
    if (*at == this) {
      *at = nextOpen_;
      break;
    }
  if (font_) DeleteObject(font_);
}

HFONT DialogWindow::makeFont(int pixels, bool bold, bool underline) {
  return CreateFontW(-pixels, 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, FALSE, underline ? TRUE : FALSE, FALSE,
                     DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                     DEFAULT_PITCH | FF_DONTCARE, L"MS Shell Dlg 2");
}

int DialogWindow::buttonWidthNeeded(HFONT font, const std::wstring& caption) {
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, font);
  SIZE size{};
  GetTextExtentPoint32W(dc, caption.c_str(), static_cast<int>(caption.size()), &size);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  // The button's raised edges and the focus rectangle inside them, with a
  // few pixels of air either side of the text.
  return size.cx + 4 * GetSystemMetrics(SM_CXEDGE) + 8;
}

HWND DialogWindow::create(HWND owner) {
  const Frame f = frame();
  if (!font_) font_ = makeFont(f.fontPixels);
  // An empty template: no controls, no caption, no size; WM_INITDIALOG
  // gives it all three in pixels.
  struct alignas(4) Template {
    DLGTEMPLATE head;
    WORD menu, windowClass, title;
  } t{};
  t.head.style = f.style;
  t.head.dwExtendedStyle = f.exStyle;
  CreateDialogIndirectParamW(GetModuleHandleW(nullptr), &t.head, owner, procedure, reinterpret_cast<LPARAM>(this));
  if (hwnd_ && !linked_) {
    nextOpen_ = open_;
    open_ = this;
    linked_ = true;
  }
  return hwnd_;
}

int DialogWindow::runModal(HWND owner) {
  if (!create(owner)) return IDCANCEL;
  ended_ = false;
  result_ = IDCANCEL;
  const bool disableOwner = owner && IsWindowEnabled(owner);
  if (disableOwner) EnableWindow(owner, FALSE);
  ShowWindow(hwnd_, SW_SHOW);
  MSG msg;
  while (!ended_) {
    const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
    if (got == 0) PostQuitMessage(static_cast<int>(msg.wParam));  // for the loop outside
    if (got <= 0) break;
    dispatch(msg);
  }
  // The owner is enabled before the dialog goes, so that it is the window
  // activated next.
  if (disableOwner) EnableWindow(owner, TRUE);
  DestroyWindow(hwnd_);
  hwnd_ = nullptr;
  return result_;
}

void DialogWindow::end(int result) {
  result_ = result;
  ended_ = true;
}

DialogWindow* DialogWindow::owning(HWND hwnd) {
  const HWND root = hwnd ? GetAncestor(hwnd, GA_ROOT) : nullptr;
  for (DialogWindow* d = open_; d; d = d->nextOpen_)
    if (d->hwnd_ && d->hwnd_ == root) return d;
  return nullptr;
}

void DialogWindow::dispatch(MSG& msg) {
  if (DialogWindow* d = owning(msg.hwnd)) {
    if (msg.message == WM_KEYDOWN && d->previewKey(msg.wParam)) return;
    if (d->usesDialogKeys() && IsDialogMessageW(d->hwnd_, &msg)) return;
  }
  TranslateMessage(&msg);
  DispatchMessageW(&msg);
}

void DialogWindow::processPending() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      return;
    }
    dispatch(msg);
  }
}

HWND DialogWindow::addControl(const wchar_t* windowClass, const std::wstring& text, DWORD style, int id, int left,
                              int top, int width, int height, DWORD exStyle) {
  // The form's pixel widths fit its captions in the font it was drawn
  // with; the face in use here (Windows' own or Wine's) may be wider, so a
  // push button too narrow for its caption grows about its centre, within
  // the client area.
  const DWORD kind = style & BS_TYPEMASK;
  if (lstrcmpiW(windowClass, L"BUTTON") == 0 && (kind == BS_PUSHBUTTON || kind == BS_DEFPUSHBUTTON) && !text.empty()) {
    const int needed = buttonWidthNeeded(font_, text);
    RECT client{};
    GetClientRect(hwnd_, &client);
    if (needed > width) {
      const int grown = std::max<int>(width, std::min<int>(needed, client.right));
      left = std::clamp<int>(left - (grown - width) / 2, 0, std::max<int>(0, client.right - grown));
      width = grown;
    }
  }
  HWND control = CreateWindowExW(exStyle, windowClass, text.c_str(), WS_CHILD | WS_VISIBLE | style, left, top, width,
                                 height, hwnd_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                 GetModuleHandleW(nullptr), nullptr);
  SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
  return control;
}

bool DialogWindow::message(UINT, WPARAM, LPARAM, INT_PTR&) { return false; }

INT_PTR CALLBACK DialogWindow::procedure(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_INITDIALOG) {
    auto* self = reinterpret_cast<DialogWindow*>(lParam);
    SetWindowLongPtrW(hwnd, DWLP_USER, lParam);
    self->hwnd_ = hwnd;
    const Frame f = self->frame();
    SetWindowTextW(hwnd, f.caption.c_str());
    SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(self->font_), FALSE);
    RECT r{0, 0, f.clientWidth, f.clientHeight};
    AdjustWindowRectEx(&r, static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongW(hwnd, GWL_EXSTYLE)));
    const int width = r.right - r.left, height = r.bottom - r.top;
    // Centred over the owner, else on the work area; never past the work
    // area's edges, so the caption can always be reached.
    RECT area{}, over{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    const HWND owner = GetWindow(hwnd, GW_OWNER);
    if (!owner || !IsWindowVisible(owner) || !GetWindowRect(owner, &over)) over = area;
    const auto within = [](int at, int size, LONG low, LONG high) {
      return std::max<int>(low, std::min<int>(at, high - size));
    };
    SetWindowPos(hwnd, nullptr, within(over.left + (over.right - over.left - width) / 2, width, area.left, area.right),
                 within(over.top + (over.bottom - over.top - height) / 2, height, area.top, area.bottom), width,
                 height, SWP_NOZORDER | SWP_NOACTIVATE);
    return self->build() ? TRUE : FALSE;
  }
  auto* self = reinterpret_cast<DialogWindow*>(GetWindowLongPtrW(hwnd, DWLP_USER));
  if (!self) return FALSE;
  if (msg == WM_COMMAND) {
    self->command(LOWORD(wParam), HIWORD(wParam));
    return TRUE;
  }
  INT_PTR result = 0;
  return self->message(msg, wParam, lParam, result) ? result : FALSE;
}

}  // namespace wingui
