/*
 * Turns a packed shortcut value into an accelerator entry or into its display text. Both functions
 * take the key from the low byte and look it up in the same name table, so a value that yields no
 * text yields no accelerator either.
 */
#include "gui-win32/MenuShortcuts.h"

namespace wingui {
namespace {

constexpr int kShift = 0x2000, kCtrl = 0x4000, kAlt = 0x8000;

// An empty name means the key is not supported, and both callers give up on it. Letters and digits
// need no table: their virtual-key codes equal their character codes.
std::wstring keyName(int virtualKey) {
  if ((virtualKey >= 'A' && virtualKey <= 'Z') || (virtualKey >= '0' && virtualKey <= '9'))
    return std::wstring(1, static_cast<wchar_t>(virtualKey));
  if (virtualKey >= VK_F1 && virtualKey <= VK_F24) return L"F" + std::to_wstring(virtualKey - VK_F1 + 1);
  switch (virtualKey) {
    case VK_BACK: return L"Backspace";
    case VK_TAB: return L"Tab";
    case VK_RETURN: return L"Enter";
    case VK_ESCAPE: return L"Esc";
    case VK_SPACE: return L"Space";
    case VK_INSERT: return L"Ins";
    case VK_DELETE: return L"Del";
    default: return {};
  }
}

}  // namespace

// When this returns false, `accelerator` is left untouched.
bool acceleratorOf(int vclShortcut, WORD command, ACCEL& accelerator) {
  const int key = vclShortcut & 0xFF;
  if (vclShortcut == 0 || keyName(key).empty()) return false;
  BYTE flags = FVIRTKEY;
  if (vclShortcut & kShift) flags |= FSHIFT;
  if (vclShortcut & kCtrl) flags |= FCONTROL;
  if (vclShortcut & kAlt) flags |= FALT;
  accelerator = ACCEL{flags, static_cast<WORD>(key), command};
  return true;
}

std::wstring shortcutText(int vclShortcut) {
  const std::wstring key = keyName(vclShortcut & 0xFF);
  if (vclShortcut == 0 || key.empty()) return {};
  std::wstring text;
  if (vclShortcut & kCtrl) text += L"Ctrl+";
  if (vclShortcut & kShift) text += L"Shift+";
  if (vclShortcut & kAlt) text += L"Alt+";
  return text + key;
}

}  // namespace wingui
