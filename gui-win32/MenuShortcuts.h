// The menu's shortcuts: a VCL shortcut value (the key code with Shift
// 0x2000, Ctrl 0x4000 and Alt 0x8000 above it: 0x8058 is Alt+X) as the
// window's accelerator and as the text a menu shows beside the item.
#pragma once

#include <string>

#include <windows.h>

namespace wingui {

/// The accelerator that sends `command`; false for 0 or a value with no key.
bool acceleratorOf(int vclShortcut, WORD command, ACCEL& accelerator);
/// "Alt+X", "Ctrl+Shift+F2", ...; "" for 0.
std::wstring shortcutText(int vclShortcut);

}  // namespace wingui
