// Platform headers before <windows.h>: theirs name the API's constants, which
// <windows.h> makes macros.
#include "app/frmBack.h"

#include "gui-win32/MainWindow.h"

#include <windows.h>

#include <cwctype>

#include "gui-win32/DialogWindow.h"
#include "gui-win32/MenuShortcuts.h"
#include "gui-win32/WideText.h"
#include "gui-win32/Win32Ui.h"

namespace wingui {
namespace {

const wchar_t* const kWindowClass = L"TBackFrm";
constexpr UINT kFirstCommand = 1000;
// Posted on activation: the first activation runs once the event that
// caused it is done, so its dialogs do not open inside the activation.
constexpr UINT kActivated = WM_APP + 1;

void registerClass() {
  static bool registered = false;
  if (registered) return;
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = DefWindowProcW;  // each window gets its object's procedure once created
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.hIcon = LoadIconW(nullptr, IDI_APPLICATION);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = kWindowClass;
  RegisterClassExW(&wc);
  registered = true;
}

// A bar command without an access key gets its first letter, so that it
// can be reached from the keyboard like "&Месяц".
std::wstring withAccessKey(const std::wstring& caption) {
  return caption.find(L'&') != std::wstring::npos || caption.empty() ? caption : L"&" + caption;
}

}  // namespace

MainWindow::MainWindow(TBackFrm& form, Win32Ui& ui)
    : form_(form),
      ui_(ui),
      session_(form, {[this](bool enabled) { setCommandsEnabled(enabled); }, [this] { ui_.commandFinished(); },
                      [this] {
                        if (hwnd_) DestroyWindow(hwnd_);
                      }}) {
  registerClass();
  font_ = CreateFontW(-kFontPixels, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                      CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, L"MS Shell Dlg 2");
  const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
  hwnd_ = CreateWindowExW(0, kWindowClass, wide(form.Caption()).c_str(), style, CW_USEDEFAULT, CW_USEDEFAULT,
                          kClientWidth, kClientHeight, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  SetWindowLongPtrW(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  SetWindowLongPtrW(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(procedure));
  buildMenu();
  // The client area as the form has it, below however many lines the bar
  // takes.
  RECT frame{0, 0, kClientWidth, kClientHeight};
  AdjustWindowRectEx(&frame, style, TRUE, 0);
  SetWindowPos(hwnd_, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top, SWP_NOMOVE | SWP_NOZORDER);
  RECT client;
  GetClientRect(hwnd_, &client);
  const int width = frame.right - frame.left, height = frame.bottom - frame.top + kClientHeight - client.bottom;
  // At the middle of the work area, as the program opens.
  RECT area{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
  SetWindowPos(hwnd_, nullptr, area.left + (area.right - area.left - width) / 2,
               area.top + (area.bottom - area.top - height) / 2, width, height, SWP_NOZORDER);
  ui_.setMainWindow(hwnd_);
}

MainWindow::~MainWindow() {
  ui_.setMainWindow(nullptr);
  if (hwnd_) DestroyWindow(hwnd_);
  if (accelerators_) DestroyAcceleratorTable(accelerators_);
  DeleteObject(font_);
}

void MainWindow::addItems(HMENU menu, const MenuItem& parent, bool bar) {
  for (const MenuItem& item : parent.items) {
    if (!item.visible) continue;
    if (item.caption == "-") {
      AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
      continue;
    }
    std::wstring caption = wide(item.caption);
    if (bar) caption = withAccessKey(caption);
    const UINT justify = bar && item.rightJustify ? MF_RIGHTJUSTIFY : 0;
    if (!item.items.empty()) {
      HMENU popup = CreatePopupMenu();
      addItems(popup, item, false);
      AppendMenuW(menu, MF_POPUP | MF_STRING | justify, reinterpret_cast<UINT_PTR>(popup), caption.c_str());
      continue;
    }
    const UINT command = kFirstCommand + static_cast<UINT>(commands_.size());
    commands_.push_back(item.name);
    ACCEL accelerator;
    if (acceleratorOf(item.shortcut, static_cast<WORD>(command), accelerator)) {
      shortcuts_.push_back(accelerator);
      caption += L"\t" + shortcutText(item.shortcut);
    }
    AppendMenuW(menu, MF_STRING | justify | (item.onClick ? 0 : MF_GRAYED), command, caption.c_str());
  }
}

void MainWindow::buildMenu() {
  menu_ = CreateMenu();
  // The items standing at the right end come last: the first of them
  // carries MF_RIGHTJUSTIFY, which moves it and all after it.
  MenuItem left, right;
  for (const MenuItem& item : form_.MainMenu1().items) (item.rightJustify ? right : left).items.push_back(item);
  addItems(menu_, left, true);
  addItems(menu_, right, true);
  SetMenu(hwnd_, menu_);
  if (!shortcuts_.empty())
    accelerators_ = CreateAcceleratorTableW(shortcuts_.data(), static_cast<int>(shortcuts_.size()));
}

UINT MainWindow::commandOf(const std::string& itemName) const {
  for (size_t i = 0; i < commands_.size(); ++i)
    if (commands_[i] == itemName) return kFirstCommand + static_cast<UINT>(i);
  return 0;
}

void MainWindow::run() {
  ShowWindow(hwnd_, SW_SHOW);
  MSG msg;
  while (hwnd_ && GetMessageW(&msg, nullptr, 0, 0) > 0) {
    if (accelerators_ && TranslateAcceleratorW(hwnd_, accelerators_, &msg)) continue;
    DialogWindow::dispatch(msg);
  }
}

void MainWindow::setCommandsEnabled(bool enabled) {
  const int count = GetMenuItemCount(menu_);
  for (int i = 0; i < count; ++i)
    EnableMenuItem(menu_, static_cast<UINT>(i), MF_BYPOSITION | (enabled ? MF_ENABLED : MF_GRAYED));
  DrawMenuBar(hwnd_);
}

void MainWindow::runItem(UINT command) {
  if (command >= kFirstCommand && command - kFirstCommand < commands_.size())
    session_.runItem(commands_[command - kFirstCommand]);
}

UINT MainWindow::shortcutCommand(wchar_t key) const {
  const bool alt = GetKeyState(VK_MENU) < 0, ctrl = GetKeyState(VK_CONTROL) < 0, shift = GetKeyState(VK_SHIFT) < 0;
  const WORD upper = static_cast<WORD>(std::towupper(key));
  for (const ACCEL& a : shortcuts_)
    if (a.key == upper && alt == bool(a.fVirt & FALT) && ctrl == bool(a.fVirt & FCONTROL) &&
        shift == bool(a.fVirt & FSHIFT))
      return a.cmd;
  return 0;
}

void MainWindow::paint(HDC dc) {
  // The caption is the status line; the title bar of so small a window
  // cuts it, so it is shown here whole.
  RECT client;
  GetClientRect(hwnd_, &client);
  InflateRect(&client, -8, -4);
  HGDIOBJ old = SelectObject(dc, font_);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
  const std::wstring caption = wide(form_.Caption());
  RECT measured = client;
  DrawTextW(dc, caption.c_str(), -1, &measured, DT_CALCRECT | DT_WORDBREAK | DT_CENTER | DT_NOPREFIX);
  const int height = measured.bottom - measured.top;
  client.top += (client.bottom - client.top - height) / 2;
  DrawTextW(dc, caption.c_str(), -1, &client, DT_WORDBREAK | DT_CENTER | DT_NOPREFIX);
  SelectObject(dc, old);
}

LRESULT CALLBACK MainWindow::procedure(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* self = reinterpret_cast<MainWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (!self) return DefWindowProcW(hwnd, msg, wParam, lParam);
  return self->message(msg, wParam, lParam);
}

LRESULT MainWindow::message(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_COMMAND:
      if (HIWORD(wParam) <= 1) runItem(LOWORD(wParam));  // a menu item or its accelerator
      return 0;
    case WM_MENUCHAR:
      // A shortcut pressed with a menu open closes the menus and runs.
      if (const UINT command = shortcutCommand(static_cast<wchar_t>(LOWORD(wParam)))) {
        PostMessageW(hwnd_, WM_COMMAND, command, 0);
        return MAKELRESULT(0, MNC_CLOSE);
      }
      break;
    case WM_ACTIVATE:
      if (LOWORD(wParam) != WA_INACTIVE) PostMessageW(hwnd_, kActivated, 0, 0);
      break;
    case kActivated:
      session_.activated();
      return 0;
    case WM_SETTEXT: {
      const LRESULT result = DefWindowProcW(hwnd_, msg, wParam, lParam);
      InvalidateRect(hwnd_, nullptr, TRUE);
      return result;
    }
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd_, &ps);
      paint(dc);
      EndPaint(hwnd_, &ps);
      return 0;
    }
    case WM_CLOSE:
      // A command or the first activation is still on the stack: the
      // window stays until it returns.
      if (session_.busy()) return 0;
      form_.Close();
      DestroyWindow(hwnd_);
      return 0;
    case WM_DESTROY:
      // The loop in run() ends with the window.
      hwnd_ = nullptr;
      ui_.setMainWindow(nullptr);
      return 0;
    default: break;
  }
  return DefWindowProcW(hwnd_, msg, wParam, lParam);
}

}  // namespace wingui
