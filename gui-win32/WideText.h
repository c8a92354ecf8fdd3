// Texts at the window API: the program's strings are UTF-8, the windows'
// "W" functions take and give UTF-16.
#pragma once

#include <string>

namespace wingui {

/// The UTF-16 form of a text to show; bytes that are not UTF-8 show as
/// U+FFFD (a text on screen is never refused).
std::wstring wide(const std::string& utf8);
/// The UTF-8 form of a text the operator typed.
std::string narrow(const std::wstring& text);

}  // namespace wingui
