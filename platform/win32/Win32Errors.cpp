/*
 * Translates Windows error codes to errno values and records failures through setLastError. Both
 * recording functions return false, so a failing bool function can return their result directly.
 */
#include "platform/win32/Win32Errors.h"

// The platform's headers come before <windows.h> (see Win32Libraries.cpp).
#include "platform/ErrorCodes.h"
#include "platform/FileSystem.h"

#include <windows.h>

#include <cerrno>

namespace plat::win32 {

// Several codes share one errno value, so the original cannot be recovered from it; failWindows
// therefore keeps the number in its message.
int errnoOf(uint32_t windowsError) {
  switch (windowsError) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:  // a folder of the path is missing: POSIX says ENOENT too
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_MOD_NOT_FOUND:
      return ENOENT;
    case ERROR_DIRECTORY:
      return ENOTDIR;
    case ERROR_ACCESS_DENIED:
    // A file held open or locked by another program thus looks the same to callers as one they
    // have no right to.
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT:
      return EACCES;
    case ERROR_INVALID_NAME:
      return EINVAL;
    case ERROR_FILENAME_EXCED_RANGE:
      return ENAMETOOLONG;
    case ERROR_NOT_READY:
      return kErrorNoMedium;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    case ERROR_TOO_MANY_OPEN_FILES:
      return EMFILE;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
      return ENOMEM;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return EEXIST;
    default:
      return EIO;
  }
}

bool failWindows(const std::string& path, const std::string& what) {
  // Read before the strings are built, since other calls may change it; callers likewise must come
  // here straight after the failing call. Code 5 for "C:\x" is recorded as EACCES with the text:
  // what "C:\x" (Windows error 5).
  const DWORD code = ::GetLastError();
  setLastError(PlatformError{errnoOf(code), path, what + " \"" + path + "\" (Windows error " + std::to_string(code) + ")"});
  return false;
}

bool failWith(int code, const std::string& path, const std::string& message) {
  setLastError(PlatformError{code, path, message});
  return false;
}

}  // namespace plat::win32
