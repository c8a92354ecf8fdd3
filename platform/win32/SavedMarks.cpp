/*
 * Keeps a text record per file: a header line, the compared path, then a line with the stamp's
 * time and size, the kept flag and an optional digest. Storing and loading reach the record's name
 * by the same route, comparedPath and then storeFileOf. Loading believes the numbers only after
 * header and path match, and recordHidesArchive then weighs the record against the file's present
 * stamp.
 */
#include "platform/win32/SavedMarks.h"

#include <windows.h>

#include <cstdio>
#include <sstream>

#include "platform/win32/MachineStore.h"
#include "platform/win32/WideNames.h"

namespace plat::win32 {

namespace {

// Loading compares the whole line, so changing this text makes records already on disk count as
// absent.
constexpr const char* kRecordHeader = "talvero-saved 1";

const std::wstring& storeFolder() {
  // Resolved once per process; an empty answer is kept too, so a store that could not be made is
  // not tried again until the next run.
  static const std::wstring folder = machineStore(L"SavedMarks");
  return folder;
}

std::wstring recordFile(const std::wstring& key) { return storeFileOf(storeFolder(), key, L".mark"); }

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
  const std::wstring key = comparedPath(fullPath);
  auto text = readSmallFile(recordFile(key));
  if (!text) return std::nullopt;
  std::istringstream in(*text);
  std::string header, path, digest;
  if (!std::getline(in, header) || header != kRecordHeader) return std::nullopt;
  if (!std::getline(in, path) || path != toUtf8(key)) return std::nullopt;  // another path of the same hash
  SavedRecord record;
  int kept = 0;
  // The order must match what storeSavedRecord writes: "133500000000000000 2048 0" is a time, a
  // size of 2048 bytes and a bit that was not kept.
  if (!(in >> record.stamp.lastWrite >> record.stamp.size >> kept)) return std::nullopt;
  record.archiveKept = kept != 0;
  // A line that ends after the flag is a complete record without a digest. A digest that is
  // present but not hexadecimal discards the whole record.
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
  const std::wstring key = comparedPath(fullPath);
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
  // Share mode 0 makes a second writer of the same record fail to open this file while the first
  // is still filling it.
  HANDLE handle = ::CreateFileW(aside.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  // A short write counts as failure, and the flush comes before the rename so that the new name
  // does not reach the disk ahead of the content.
  const BOOL ok = ::WriteFile(handle, text.data(), DWORD(text.size()), &written, nullptr) && written == text.size() &&
                  ::FlushFileBuffers(handle);
  // Fetched before CloseHandle and DeleteFileW, which may overwrite it, and put back for the
  // caller.
  const DWORD error = ::GetLastError();
  ::CloseHandle(handle);
  if (!ok) {
    ::DeleteFileW(aside.c_str());
    ::SetLastError(error);
    return false;
  }
  // The new file lies in the same folder as the old one, so this is a rename within one volume and
  // not a copy.
  return ::MoveFileExW(aside.c_str(), file.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
}

void dropSavedRecord(const std::wstring& fullPath) {
  if (storeFolder().empty()) return;
  ::DeleteFileW(recordFile(comparedPath(fullPath)).c_str());
}

// Time and size must both match: a record made at 2048 bytes hides nothing once the file has 2050.
bool recordHidesArchive(const SavedRecord& record, const FileStamp& stamp) {
  // Where the cleared bit is kept, the file system sets it again on every
  // write, so a bit found set was set since.
  return !record.archiveKept && record.stamp == stamp;
}

}  // namespace plat::win32
