#include "platform/win32/WideNames.h"

#include <windows.h>

namespace plat::win32 {

std::optional<std::wstring> toWide(const std::string& utf8) {
  if (utf8.empty()) return std::wstring();
  int length = ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), int(utf8.size()), nullptr, 0);
  if (length <= 0) return std::nullopt;
  std::wstring wide(size_t(length), L'\0');
  ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), int(utf8.size()), wide.data(), length);
  return wide;
}

}  // namespace plat::win32
