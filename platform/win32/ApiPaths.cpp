/*
 * Turns the path text callers hold into what W-functions accept, and back. The UTF-8 overload of
 * apiForm decodes and defers to the wide one, which leaves short or already prefixed paths alone
 * and normalises the rest before choosing a prefix. plainForm takes off the prefix but does not
 * undo the normalising.
 */
#include "platform/win32/ApiPaths.h"

#include "platform/win32/WideNames.h"

#include <windows.h>

namespace plat::win32 {

namespace {

bool startsWith(const std::wstring& text, const wchar_t* head) { return text.rfind(head, 0) == 0; }

// GetFullPathNameW with a buffer as long as the answer needs; "" when it
// fails.
std::wstring fullPathName(const std::wstring& path) {
  std::wstring full(path.size() + 16, L'\0');
  // On success the API returns the length without the terminator; when the buffer is too small,
  // the size needed. That answer may change between calls with the current folder, hence a bounded
  // retry.
  for (int tries = 0; tries < 3; ++tries) {
    const DWORD length = ::GetFullPathNameW(path.c_str(), DWORD(full.size()), full.data(), nullptr);
    if (length == 0) return std::wstring();
    if (length < full.size()) {
      full.resize(length);
      return full;
    }
    full.resize(length + 1);
  }
  return std::wstring();
}

}  // namespace

size_t windowsLength(const std::string& utf8) {
  auto wide = toWide(utf8);
  return wide ? wide->size() : utf8.size();
}

std::wstring apiForm(const std::wstring& full) {
  // "\\?\" and "\\.\" paths are the API's own already.
  if (full.size() < kExtendedFrom || startsWith(full, L"\\\\?\\") || startsWith(full, L"\\\\.\\")) return full;
  const std::wstring normal = fullPathName(full);
  if (normal.empty()) return full;  // the API says what is wrong with it
  // Normalising can shorten a path: one of 250 units that loses "\a\.." ends at 245 and needs no
  // prefix.
  if (normal.size() < kExtendedFrom) return normal;
  if (startsWith(normal, L"\\\\")) return L"\\\\?\\UNC\\" + normal.substr(2);
  if (normal.size() >= 3 && normal[1] == L':' && normal[2] == L'\\') return L"\\\\?\\" + normal;
  return normal;
}

std::optional<std::wstring> apiForm(const std::string& fullUtf8) {
  auto wide = toWide(fullUtf8);
  if (!wide) return std::nullopt;
  return apiForm(*wide);
}

std::wstring plainForm(const std::wstring& path) {
  // Must be tested before the shorter prefix, which matches these paths too. The 8 units dropped
  // are "\\?\UNC\", so "\\?\UNC\srv\x" becomes "\\srv\x".
  if (startsWith(path, L"\\\\?\\UNC\\")) return L"\\\\" + path.substr(8);
  if (startsWith(path, L"\\\\?\\")) return path.substr(4);
  return path;
}

}  // namespace plat::win32
