#include "platform/win32/SavedMarks.h"

#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <sstream>

#include "platform/win32/WideNames.h"

namespace plat::win32 {

namespace {

constexpr const char* kRecordHeader = "talvero-saved 1";

std::wstring environmentFolder(const wchar_t* name) {
  wchar_t value[MAX_PATH];
  const DWORD length = ::GetEnvironmentVariableW(name, value, MAX_PATH);
  return length > 0 && length < MAX_PATH ? std::wstring(value, length) : std::wstring();
}

// The store, created on first use: the machine's program data (every
// operator of the station sees the same marks), else the user's own.
const std::wstring& storeFolder() {
  static const std::wstring folder = [] {
    for (const wchar_t* base : {L"ProgramData", L"LOCALAPPDATA", L"TEMP"}) {
      std::wstring root = environmentFolder(base);
      if (root.empty()) continue;
      const std::wstring talvero = root + L"\\Talvero";
      const std::wstring marks = talvero + L"\\SavedMarks";
      ::CreateDirectoryW(talvero.c_str(), nullptr);
      ::CreateDirectoryW(marks.c_str(), nullptr);
      const DWORD attributes = ::GetFileAttributesW(marks.c_str());
      if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) return marks;
    }
    return std::wstring();
  }();
  return folder;
}

// Names compare as Windows compares them: without case, in every script.
std::wstring keyOf(const std::wstring& fullPath) {
  std::wstring key = fullPath;
  if (!key.empty()) ::CharUpperBuffW(key.data(), DWORD(key.size()));
  return key;
}

std::wstring recordFile(const std::wstring& key) {
  uint64_t hash = 14695981039346656037ull;  // FNV-1a over the UTF-16 units
  for (wchar_t unit : key) {
    hash ^= uint16_t(unit);
    hash *= 1099511628211ull;
  }
  wchar_t name[32];
  std::swprintf(name, 32, L"%016llx.mark", static_cast<unsigned long long>(hash));
  return storeFolder() + L"\\" + name;
}

std::optional<std::string> readSmallFile(const std::wstring& file) {
  HANDLE handle = ::CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, 0, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
  char buffer[4096];
  DWORD got = 0;
  const BOOL ok = ::ReadFile(handle, buffer, sizeof buffer, &got, nullptr);
  ::CloseHandle(handle);
  if (!ok) return std::nullopt;
  return std::string(buffer, got);
}

}  // namespace

std::optional<SavedRecord> loadSavedRecord(const std::wstring& fullPath) {
  if (storeFolder().empty()) return std::nullopt;
  const std::wstring key = keyOf(fullPath);
  auto text = readSmallFile(recordFile(key));
  if (!text) return std::nullopt;
  std::istringstream in(*text);
  std::string header, path, digest;
  if (!std::getline(in, header) || header != kRecordHeader) return std::nullopt;
  if (!std::getline(in, path) || path != toUtf8(key)) return std::nullopt;  // another path of the same hash
  SavedRecord record;
  int kept = 0;
  if (!(in >> record.stamp.lastWrite >> record.stamp.size >> kept)) return std::nullopt;
  record.archiveKept = kept != 0;
  if (in >> digest) {
    unsigned long long value = 0;
    if (std::sscanf(digest.c_str(), "%16llx", &value) != 1) return std::nullopt;
    record.digest = value;
  }
  return record;
}

bool storeSavedRecord(const std::wstring& fullPath, const SavedRecord& record) {
  if (storeFolder().empty()) {
    ::SetLastError(ERROR_PATH_NOT_FOUND);
    return false;
  }
  const std::wstring key = keyOf(fullPath);
  std::ostringstream out;
  out << kRecordHeader << "\n" << toUtf8(key) << "\n"
      << record.stamp.lastWrite << " " << record.stamp.size << " " << (record.archiveKept ? 1 : 0);
  if (record.digest) {
    char digest[20];
    std::snprintf(digest, sizeof digest, "%016llx", static_cast<unsigned long long>(*record.digest));
    out << " " << digest;
  }
  out << "\n";
  const std::string text = out.str();
  // Written aside and renamed over the old record: a record is whole or absent.
  const std::wstring file = recordFile(key);
  const std::wstring aside = file + L".new";
  HANDLE handle = ::CreateFileW(aside.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const BOOL ok = ::WriteFile(handle, text.data(), DWORD(text.size()), &written, nullptr) && written == text.size() &&
                  ::FlushFileBuffers(handle);
  const DWORD error = ::GetLastError();
  ::CloseHandle(handle);
  if (!ok) {
    ::DeleteFileW(aside.c_str());
    ::SetLastError(error);
    return false;
  }
  return ::MoveFileExW(aside.c_str(), file.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
}

void dropSavedRecord(const std::wstring& fullPath) {
  if (storeFolder().empty()) return;
  ::DeleteFileW(recordFile(keyOf(fullPath)).c_str());
}

bool recordHidesArchive(const SavedRecord& record, const FileStamp& stamp) {
  // Where the cleared bit is kept, the file system sets it again on every
  // write, so a bit found set was set since.
  return !record.archiveKept && record.stamp == stamp;
}

}  // namespace plat::win32
