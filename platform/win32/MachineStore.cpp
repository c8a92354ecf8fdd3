/*
 * Finds or creates a store folder and maps a path to a file name inside it. Paths must go through
 * comparedPath before storeFileOf, which hashes exactly the units it is given: without that step
 * two spellings of one path would land in different files.
 */
#include "platform/win32/MachineStore.h"

#include <windows.h>

#include <cstdint>
#include <cwchar>

#include "platform/win32/ApiPaths.h"

namespace plat::win32 {

namespace {

std::wstring environmentFolder(const wchar_t* name) {
  wchar_t value[MAX_PATH];
  const DWORD length = ::GetEnvironmentVariableW(name, value, MAX_PATH);
  // The API answers 0 for an unset variable and the size needed for one too long; both give "",
  // and machineStore moves on to the next base.
  return length > 0 && length < MAX_PATH ? std::wstring(value, length) : std::wstring();
}

}  // namespace

std::wstring machineStore(const wchar_t* name) {
  for (const wchar_t* base : {L"ProgramData", L"LOCALAPPDATA", L"TEMP"}) {
    const std::wstring root = environmentFolder(base);
    if (root.empty()) continue;
    const std::wstring talvero = root + L"\\Talvero";
    const std::wstring store = talvero + L"\\" + name;
    ::CreateDirectoryW(talvero.c_str(), nullptr);
    ::CreateDirectoryW(store.c_str(), nullptr);
    // The folder's presence decides, not the results of CreateDirectoryW, which also fails when
    // the folder exists already.
    const DWORD attributes = ::GetFileAttributesW(store.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) return store;
  }
  return std::wstring();
}

std::wstring comparedPath(const std::wstring& fullPath) {
  // A long path reaches here in the API's extended form too: one file still.
  std::wstring key = plainForm(fullPath);
  if (!key.empty()) ::CharUpperBuffW(key.data(), DWORD(key.size()));
  while (key.size() > 3 && key.back() == L'\\') key.pop_back();
  return key;
}

std::wstring storeFileOf(const std::wstring& store, const std::wstring& comparedPath, const wchar_t* extension) {
  uint64_t hash = 14695981039346656037ull;
  for (wchar_t unit : comparedPath) {
    // Each 16-bit unit goes in whole, and the unsigned product wraps modulo 2^64.
    hash ^= uint16_t(unit);
    hash *= 1099511628211ull;
  }
  wchar_t name[40];
  // The hash fills 16 zero-padded digits, which leaves 23 units for the extension beside the
  // terminator.
  std::swprintf(name, 40, L"%016llx%ls", static_cast<unsigned long long>(hash), extension);
  return store + L"\\" + name;
}

}  // namespace plat::win32
