#include "gui-win32/WideText.h"

#include "platform/win32/WideNames.h"

#include <windows.h>

namespace wingui {

std::wstring wide(const std::string& utf8) {
  if (auto exact = plat::win32::toWide(utf8)) return *exact;
  // Without MB_ERR_INVALID_CHARS the API puts U+FFFD for what is not UTF-8.
  const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring text(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), text.data(), n);
  return text;
}

std::string narrow(const std::wstring& text) { return plat::win32::toUtf8(text); }

}  // namespace wingui
