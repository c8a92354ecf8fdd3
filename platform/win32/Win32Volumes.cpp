// The Volumes port over the Windows API: the machine's own drives and
// media, the temporary folder (GetTempPath) and the program's folder
// (GetModuleFileName).
#include "platform/win32/Win32Platform.h"

// The platform's headers come before <windows.h> (see Win32Libraries.cpp).
#include "platform/CodePage.h"
#include "platform/WinPath.h"
#include "platform/win32/ApiPaths.h"
#include "platform/win32/WideNames.h"
#include "platform/win32/Win32Errors.h"

#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <set>

namespace plat::win32 {

namespace {

std::string hex4(unsigned value) {
  char text[8];
  std::snprintf(text, sizeof text, "%04X", value & 0xFFFF);
  return text;
}

bool isHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }

/// The process named by a temporary file's name ("zdl1A2B-4711.TMP"), or 0
/// when the name is not of that form.
DWORD temporaryFileOwner(const std::string& name) {
  constexpr std::string_view kExtension = ".TMP";
  if (name.size() <= kExtension.size() || !sameText(name.substr(name.size() - 4), kExtension)) return 0;
  const size_t end = name.size() - kExtension.size();
  const size_t dash = name.rfind('-', end);
  // One to three characters of prefix, four hex digits, the process.
  if (dash == std::string::npos || dash < 5 || dash > 7 || dash + 1 == end || end - dash - 1 > 10) return 0;
  for (size_t i = dash - 4; i < dash; ++i)
    if (!isHexDigit(name[i])) return 0;
  uint64_t id = 0;
  for (size_t i = dash + 1; i < end; ++i) {
    if (name[i] < '0' || name[i] > '9') return 0;
    id = id * 10 + uint64_t(name[i] - '0');
  }
  return id > 0 && id <= 0xFFFFFFFFu ? DWORD(id) : 0;
}

bool processRuns(DWORD id) {
  HANDLE process = ::OpenProcess(SYNCHRONIZE, FALSE, id);
  if (!process) return ::GetLastError() == ERROR_ACCESS_DENIED;  // another user's: it runs
  const bool running = ::WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
  ::CloseHandle(process);
  return running;
}

/// The names in a folder (its files and folders, not "." and ".."), the
/// folder a full path.
std::vector<std::string> namesIn(const std::wstring& folder) {
  std::vector<std::string> names;
  WIN32_FIND_DATAW data{};
  HANDLE search = ::FindFirstFileW(apiForm(folder + L"\\*").c_str(), &data);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    const std::wstring name = data.cFileName;
    if (name != L"." && name != L"..") names.push_back(toUtf8(name));
  } while (::FindNextFileW(search, &data));
  ::FindClose(search);
  return names;
}

/// The root ("A:\") of a path's drive in the API's form; nullopt (lastError
/// set) when the path names none.
std::optional<std::wstring> rootOf(const std::string& root) {
  const std::string drive = extractFileDrive(root);
  auto wide = toWide(includeTrailingBackslash(drive));
  if (drive.empty() || !wide) {
    failWith(EINVAL, root, "\"" + root + "\" names no drive");
    return std::nullopt;
  }
  return wide;
}

std::string programFileFolder() {
  std::wstring name(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = ::GetModuleFileNameW(nullptr, name.data(), DWORD(name.size()));
    if (n == 0) return std::string();
    if (n < name.size()) {
      name.resize(n);
      break;
    }
    name.resize(name.size() * 2);
  }
  const size_t split = name.find_last_of(L'\\');
  return split == std::wstring::npos ? std::string() : toUtf8(name.substr(0, split + 1));
}

class Win32Volumes final : public Volumes {
 public:
  std::optional<std::string> volumeLabel(const std::string& root) override {
    auto wide = rootOf(root);
    if (!wide) return std::nullopt;
    wchar_t label[MAX_PATH + 1] = {};
    // No medium in the drive: the error box the system would show is not
    // wanted; the caller asks for the disk itself.
    const UINT mode = ::SetErrorMode(SEM_FAILCRITICALERRORS);
    const BOOL ok = ::GetVolumeInformationW(wide->c_str(), label, MAX_PATH + 1, nullptr, nullptr, nullptr, nullptr, 0);
    ::SetErrorMode(mode);
    if (!ok) {
      failWindows(root, "cannot read the volume of");
      return std::nullopt;
    }
    return toUtf8(label);
  }

  std::optional<uint32_t> volumeSerial(const std::string& root) override {
    auto wide = rootOf(root);
    if (!wide) return std::nullopt;
    DWORD serial = 0;
    // A name buffer is given although the label is not wanted: Wine reads
    // through a null one on a removable drive.
    wchar_t label[MAX_PATH + 1] = {};
    const UINT mode = ::SetErrorMode(SEM_FAILCRITICALERRORS);  // as volumeLabel
    const BOOL ok = ::GetVolumeInformationW(wide->c_str(), label, MAX_PATH + 1, &serial, nullptr, nullptr, nullptr, 0);
    ::SetErrorMode(mode);
    if (!ok) {
      failWindows(root, "cannot read the volume of");
      return std::nullopt;
    }
    return uint32_t(serial);
  }

  bool setVolumeLabel(const std::string& root, const std::string& label) override {
    auto wide = rootOf(root);
    if (!wide) return false;
    auto text = toWide(label);
    if (!text) return failWith(EINVAL, root, "the label is not UTF-8");
    // An empty label removes the label. Given as "" rather than as the
    // documented NULL: Wine's SetVolumeLabelW reads through a NULL label
    // and the program dies; both take "".
    if (!::SetVolumeLabelW(wide->c_str(), text->c_str()))
      return failWindows(root, "cannot set the label of");
    return true;
  }

  std::optional<uint64_t> freeSpace(const std::string& root) override {
    ULARGE_INTEGER available{}, total{};
    if (!diskSpace(root, available, total)) return std::nullopt;
    return available.QuadPart;
  }

  std::optional<uint64_t> totalSpace(const std::string& root) override {
    ULARGE_INTEGER available{}, total{};
    if (!diskSpace(root, available, total)) return std::nullopt;
    return total.QuadPart;
  }

  bool changeMedium(char driveLetter, const std::string&) override {
    // On Windows the operator changes the disk in the drive; no program
    // points a drive at another medium.
    const std::string name{driveLetter, ':'};
    return failWith(ENOTSUP, name, "the medium of " + name + " is changed in the drive, not by the program");
  }

  std::string tempPath() override {
    wchar_t folder[MAX_PATH + 1];
    const DWORD length = ::GetTempPathW(MAX_PATH + 1, folder);
    if (length == 0 || length > MAX_PATH) {
      failWindows("", "cannot find the temporary folder");
      return std::string();
    }
    return includeTrailingBackslash(toUtf8(std::wstring(folder, length)));
  }

  std::string tempFileName(const std::string& folder, const std::string& prefix) override {
    const std::string full = excludeTrailingBackslash(win32FileSystem().expandFileName(folder));
    auto wideFolder = apiForm(full);
    const DWORD stored = wideFolder ? ::GetFileAttributesW(wideFolder->c_str()) : INVALID_FILE_ATTRIBUTES;
    if (stored == INVALID_FILE_ATTRIBUTES || !(stored & FILE_ATTRIBUTE_DIRECTORY)) {
      failWith(ENOENT, full, "folder \"" + full + "\" not found");
      return "";
    }
    // The name tells which process made it (see removeStaleTempFiles).
    const std::string owner = "-" + std::to_string(::GetCurrentProcessId());
    const std::string head = utf8Prefix(prefix, 3);
    const std::string start = includeTrailingBackslash(full) + head;
    const unsigned seed = unsigned(::GetCurrentProcessId()) ^ unsigned(::GetTickCount()) ^ counter_++;
    for (unsigned i = 0; i < 0x10000; ++i) {
      const unsigned value = (seed + i) & 0xFFFF;
      if (value == 0) continue;  // GetTempFileName never uses 0
      const std::string name = start + hex4(value) + owner + ".TMP";
      auto wide = apiForm(name);
      if (!wide) break;
      HANDLE file = ::CreateFileW(wide->c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
      if (file != INVALID_HANDLE_VALUE) {
        ::CloseHandle(file);
        return name;
      }
      const DWORD error = ::GetLastError();
      if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) {
        failWindows(full, "cannot create a temporary file in");
        return "";
      }
    }
    failWith(EEXIST, full, "no free temporary file name in \"" + full + "\"");
    return "";
  }

  int removeStaleTempFiles(const std::string& folder) override {
    const std::string full = excludeTrailingBackslash(win32FileSystem().expandFileName(folder));
    auto wideFolder = toWide(full);
    if (!wideFolder) return 0;
    int removed = 0;
    for (const auto& name : namesIn(*wideFolder)) {
      const DWORD owner = temporaryFileOwner(name);
      if (!owner || processRuns(owner)) continue;
      auto wide = apiForm(full + "\\" + name);
      if (!wide) continue;
      const DWORD stored = ::GetFileAttributesW(wide->c_str());
      if (stored != INVALID_FILE_ATTRIBUTES && !(stored & FILE_ATTRIBUTE_DIRECTORY) && ::DeleteFileW(wide->c_str()))
        ++removed;
    }
    return removed;
  }

  std::string programFolder() override { return programFileFolder(); }

 private:
  static bool diskSpace(const std::string& root, ULARGE_INTEGER& available, ULARGE_INTEGER& total) {
    auto wide = rootOf(root);
    if (!wide) return false;
    const UINT mode = ::SetErrorMode(SEM_FAILCRITICALERRORS);
    const BOOL ok = ::GetDiskFreeSpaceExW(wide->c_str(), &available, &total, nullptr);
    ::SetErrorMode(mode);
    if (!ok) return failWindows(root, "cannot measure the drive");
    return true;
  }

  unsigned counter_ = 0;
};

}  // namespace

Volumes& win32Volumes() {
  static Win32Volumes instance;
  return instance;
}

}  // namespace plat::win32
