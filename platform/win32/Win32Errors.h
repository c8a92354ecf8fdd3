// Windows' error codes (GetLastError) as the errno values that
// PlatformError::code and the logic speak, and the failures of the Win32
// ports recorded as lastError().
#pragma once

#include <cstdint>
#include <string>

namespace plat::win32 {

/// The errno value of a Windows error; EIO for one without a closer match.
int errnoOf(uint32_t windowsError);

/// Records the calling thread's GetLastError() for `path` ("<what> \"path\"
/// (Windows error N)") and answers false.
bool failWindows(const std::string& path, const std::string& what);
/// Records a failure the port tells itself (errno `code`) and answers false.
bool failWith(int code, const std::string& path, const std::string& message);

}  // namespace plat::win32
