/*
 * Carries reads, writes, seeks, measuring and truncation over one open Windows handle, which the
 * object owns until close() or the destructor gives it back. The handle's own file pointer is the
 * only position kept, so a plain read or write starts where the previous operation left it. Every
 * repositioning goes through moveTo(), and failures are reported by failWindows() with the stored
 * path.
 */
#include "platform/win32/Win32File.h"

// The platform's headers come before <windows.h> (see Win32Libraries.cpp).
#include "platform/win32/Win32Errors.h"

#include <windows.h>

#include <algorithm>

namespace plat::win32 {

namespace {

class Win32File final : public File {
 public:
  Win32File(HANDLE handle, std::string path, bool append)
      : handle_(handle), path_(std::move(path)), append_(append) {}
  ~Win32File() override {
    if (handle_ != INVALID_HANDLE_VALUE) ::CloseHandle(handle_);
  }

  int64_t read(void* buffer, int64_t count) override {
    int64_t done = 0;
    while (done < count) {
      DWORD got = 0;
      // ReadFile takes a 32-bit length, so long requests go in pieces of at most 1 GiB: 2.5 GiB
      // becomes 1, 1 and 0.5.
      const DWORD wanted = DWORD(std::min<int64_t>(count - done, 1 << 30));
      if (!::ReadFile(handle_, static_cast<char*>(buffer) + done, wanted, &got, nullptr)) {
        failWindows(path_, "cannot read");
        return -1;
      }
      // Success with zero bytes is the end of the file, so the caller gets a short count, not an
      // error.
      if (got == 0) break;
      done += got;
    }
    return done;
  }

  int64_t write(const void* buffer, int64_t count) override {
    if (append_ && !moveTo(0, FILE_END)) return -1;
    int64_t done = 0;
    while (done < count) {
      DWORD put = 0;
      const DWORD wanted = DWORD(std::min<int64_t>(count - done, 1 << 30));
      if (!::WriteFile(handle_, static_cast<const char*>(buffer) + done, wanted, &put, nullptr)) {
        failWindows(path_, "cannot write");
        // Bytes already written are reported even though lastError is set; -1 means nothing was
        // written.
        return done > 0 ? done : -1;
      }
      done += put;
    }
    return done;
  }

  bool seek(int64_t offset) override { return moveTo(offset, FILE_BEGIN); }

  int64_t position() override {
    LARGE_INTEGER zero{}, now{};
    if (!::SetFilePointerEx(handle_, zero, &now, FILE_CURRENT)) {
      failWindows(path_, "cannot tell the position in");
      return -1;
    }
    return now.QuadPart;
  }

  int64_t size() override {
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(handle_, &size)) {
      failWindows(path_, "cannot measure");
      return -1;
    }
    return size.QuadPart;
  }

  bool truncate(int64_t size) override {
    const int64_t at = position();
    if (at < 0 || !moveTo(size, FILE_BEGIN)) return false;
    if (!::SetEndOfFile(handle_)) return failWindows(path_, "cannot truncate");
    // SetEndOfFile cuts at the pointer, so the old position is restored, limited to the new size:
    // from 100, cutting to 40 ends at 40.
    return moveTo(std::min(at, size), FILE_BEGIN);
  }

  bool close() override {
    if (handle_ == INVALID_HANDLE_VALUE) return true;
    HANDLE handle = handle_;
    // Cleared before CloseHandle, so neither a second close() nor the destructor closes the handle
    // again.
    handle_ = INVALID_HANDLE_VALUE;
    if (!::CloseHandle(handle)) return failWindows(path_, "cannot close");
    return true;
  }

 private:
  bool moveTo(int64_t offset, DWORD from) {
    LARGE_INTEGER distance{};
    distance.QuadPart = offset;
    if (!::SetFilePointerEx(handle_, distance, nullptr, from)) return failWindows(path_, "cannot seek in");
    return true;
  }

  HANDLE handle_;
  std::string path_;
  bool append_;
};

}  // namespace

std::unique_ptr<File> makeWin32File(void* handle, std::string path, bool append) {
  return std::make_unique<Win32File>(static_cast<HANDLE>(handle), std::move(path), append);
}

}  // namespace plat::win32
