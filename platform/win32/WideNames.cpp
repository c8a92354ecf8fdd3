/*
 * Converts names in both directions by calling the API twice, first without a buffer to learn the
 * length, then into a string of that size. toWide reports failure as nullopt, while toUtf8 gives
 * an empty string.
 */
#include "platform/win32/WideNames.h"

#include <windows.h>

namespace plat::win32 {

std::optional<std::wstring> toWide(const std::string& utf8) {
  // The API returns 0 for empty input just as it does for an error, so the empty text is answered
  // beforehand.
  if (utf8.empty()) return std::wstring();
  int length = ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), int(utf8.size()), nullptr, 0);
  if (length <= 0) return std::nullopt;
  std::wstring wide(size_t(length), L'\0');
  ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), int(utf8.size()), wide.data(), length);
  return wide;
}

std::string toUtf8(const std::wstring& wide) {
  if (wide.empty()) return std::string();
  int length = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), int(wide.size()), nullptr, 0, nullptr, nullptr);
  std::string utf8(size_t(length > 0 ? length : 0), '\0');
  if (length > 0)
    ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), int(wide.size()), utf8.data(), length, nullptr, nullptr);
  return utf8;
}

}  // namespace plat::win32
