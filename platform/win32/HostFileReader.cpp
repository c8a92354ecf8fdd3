#include "platform/HostFileReader.h"

#include <windows.h>

#include <algorithm>
#include <cerrno>

#include "platform/win32/ApiPaths.h"
#include "platform/win32/Win32Errors.h"

namespace plat {

namespace {

HANDLE handleOf(intptr_t value) { return reinterpret_cast<HANDLE>(value); }

}  // namespace

HostFileReader::HostFileReader(const std::string& hostPath) : handle_(-1) {
  std::optional<std::wstring> name = win32::apiForm(hostPath);
  if (!name) {
    error_ = EINVAL;
    return;
  }
  // Other programs keep reading and writing the file meanwhile, as a
  // POSIX open allows; a file that grows is caught by its size.
  HANDLE file = ::CreateFileW(name->c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD code = ::GetLastError();
    // Windows refuses a folder as access denied; tell it as POSIX does.
    const DWORD attributes = ::GetFileAttributesW(name->c_str());
    const bool folder = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
    error_ = folder ? EISDIR : win32::errnoOf(code);
    return;
  }
  handle_ = reinterpret_cast<intptr_t>(file);
}

HostFileReader::~HostFileReader() {
  if (handle_ != -1) ::CloseHandle(handleOf(handle_));
}

int64_t HostFileReader::read(void* buffer, size_t count) {
  size_t done = 0;
  while (done < count) {
    DWORD wanted = DWORD(std::min<size_t>(count - done, 1u << 30));
    DWORD got = 0;
    if (!::ReadFile(handleOf(handle_), static_cast<char*>(buffer) + done, wanted, &got, nullptr)) {
      error_ = win32::errnoOf(::GetLastError());
      return -1;
    }
    if (got == 0) break;
    done += got;
  }
  return int64_t(done);
}

int64_t HostFileReader::size() {
  LARGE_INTEGER size{};
  if (!::GetFileSizeEx(handleOf(handle_), &size)) {
    error_ = win32::errnoOf(::GetLastError());
    return -1;
  }
  return int64_t(size.QuadPart);
}

}  // namespace plat
