// The application's message boxes.
//
// MessageBoxW with the port's flags (icon, buttons in Windows' order, the
// default button; Escape and the close button as Windows has them), its
// buttons captioned as the Qt program's ("ОК", "Отмена", "Да", "Нет", ...)
// whatever the language of Windows, and widened when its caption would be
// cut in the title bar. The shell's question that offers "Да для всех"
// (MB_SHELL_YESTOALL: four buttons, more than MessageBoxW has) is a box of
// our own built alike.
#pragma once

#include <string>

#include <windows.h>

namespace wingui {

/// Shows the box modally over `owner` and answers the id of the button
/// pressed (IDOK, IDCANCEL, IDYES, IDNO, IDYESTOALL, ...).
int showMessageBox(HWND owner, const std::string& caption, const std::string& text, unsigned flags);

/// The width a window needs for `caption` to show whole in its title bar.
int captionWidthNeeded(const std::wstring& caption);

}  // namespace wingui
