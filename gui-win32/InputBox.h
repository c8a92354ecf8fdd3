// InputBox: the input dialog (InputQuery): a prompt, one line to type in,
// "ОК" and "Отмена". The dialog is as wide as its caption needs.
#pragma once

#include <string>

#include <windows.h>

namespace wingui {

/// Shows the dialog modally over `owner` with `value` typed in; true and
/// the text entered, or false (cancelled) with `value` unchanged.
bool showInputBox(HWND owner, const std::string& caption, const std::string& prompt, std::string& value);

}  // namespace wingui
