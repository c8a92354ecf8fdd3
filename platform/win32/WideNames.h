// Names at the Windows API: the program's strings are UTF-8, the API's
// "W" functions take UTF-16.
#pragma once

#include <optional>
#include <string>

namespace plat::win32 {

/// The UTF-16 form of a UTF-8 text; nullopt when the text is not valid
/// UTF-8 (such a name names no file).
std::optional<std::wstring> toWide(const std::string& utf8);
/// The UTF-8 form of a UTF-16 text from the API (an unpaired surrogate
/// becomes U+FFFD).
std::string toUtf8(const std::wstring& wide);

}  // namespace plat::win32
