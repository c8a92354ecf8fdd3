/*
 * Turns a path into a lock file in a shared folder and holds an exclusive lock on that file's
 * first byte. A map counts the holders within this process, so repeated requests for one path
 * share a single handle. Each returned object gives back one count when destroyed, and the last
 * one unlocks. One mutex guards the map from lookup to insertion or erasure.
 */
#include "platform/win32/Win32Locks.h"

// The platform's headers come before <windows.h> (see Win32Libraries.cpp).
#include "platform/win32/Win32Errors.h"
#include "platform/win32/MachineStore.h"
#include "platform/win32/WideNames.h"

#include <windows.h>

#include <cerrno>
#include <map>
#include <mutex>

namespace plat::win32 {

namespace {

// Worked out once per process: an empty result stays, and every later lockPath fails with EACCES.
const std::wstring& lockFolder() {
  static const std::wstring folder = machineStore(L"Locks");
  return folder;
}

std::wstring lockFileOf(const std::wstring& fullPath) {
  return storeFileOf(lockFolder(), comparedPath(fullPath), L".lock");
}

struct Held {
  HANDLE handle = INVALID_HANDLE_VALUE;
  int count = 0;
};

std::mutex& heldMutex() {
  static std::mutex mutex;
  return mutex;
}

std::map<std::wstring, Held>& heldLocks() {
  static std::map<std::wstring, Held> locks;
  return locks;
}

class HeldLock final : public FileLock {
 public:
  explicit HeldLock(std::wstring file) : file_(std::move(file)) {}
  ~HeldLock() override {
    std::lock_guard guard(heldMutex());
    auto& locks = heldLocks();
    auto held = locks.find(file_);
    // The count drops inside this test: with two holders, 2 becomes 1 and the lock stays; then 1
    // becomes 0 and it is released.
    if (held == locks.end() || --held->second.count > 0) return;
    OVERLAPPED at{};
    ::UnlockFileEx(held->second.handle, 0, 1, 0, &at);
    ::CloseHandle(held->second.handle);
    locks.erase(held);
  }

 private:
  std::wstring file_;
};

}  // namespace

std::unique_ptr<FileLock> lockPath(const std::string& fullPath) {
  auto wide = toWide(fullPath);
  if (!wide) {
    failWith(EINVAL, fullPath, "cannot lock \"" + fullPath + "\": the name is not UTF-8");
    return nullptr;
  }
  if (lockFolder().empty()) {
    failWith(EACCES, fullPath, "no folder for locks (%ProgramData%\\Talvero\\Locks)");
    return nullptr;
  }
  const std::wstring file = lockFileOf(*wide);
  std::lock_guard guard(heldMutex());
  auto& locks = heldLocks();
  // Windows would refuse a second exclusive lock through a new handle even within this process, so
  // a repeat only raises the count.
  if (auto held = locks.find(file); held != locks.end()) {
    ++held->second.count;
    return std::make_unique<HeldLock>(file);
  }
  // The lock file stays: removing it could part two programs that opened
  // it one after the other. Only the byte lock says who holds it.
  HANDLE handle = ::CreateFileW(file.c_str(), GENERIC_READ | GENERIC_WRITE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    failWindows(fullPath, "cannot lock");
    return nullptr;
  }
  // Zeroed, it places the lock at offset 0; a byte past the end can be locked, so the file may be
  // empty.
  OVERLAPPED at{};
  if (!::LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) {
    // Read before CloseHandle, which may overwrite it.
    const DWORD error = ::GetLastError();
    ::CloseHandle(handle);
    if (error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING)
      failWith(EWOULDBLOCK, fullPath, "\"" + fullPath + "\" is in use by another program");
    else {
      ::SetLastError(error);
      failWindows(fullPath, "cannot lock");
    }
    return nullptr;
  }
  locks[file] = Held{handle, 1};
  return std::make_unique<HeldLock>(file);
}

}  // namespace plat::win32
