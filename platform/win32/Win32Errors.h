// Windows' error codes (GetLastError) as the errno values that
// PlatformError::code and the logic speak.
#pragma once

#include <cstdint>

namespace plat::win32 {

/// The errno value of a Windows error; EIO for one without a closer match.
int errnoOf(uint32_t windowsError);

}  // namespace plat::win32
