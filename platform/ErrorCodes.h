// The codes of PlatformError::code beyond the C library's own: the layers
// report errno values (the Windows layer translates GetLastError into
// them), and a drive without its medium has no errno on Windows, so the
// layers share one value for it.
#pragma once

#include <cerrno>

namespace plat {

#ifdef ENOMEDIUM
inline constexpr int kErrorNoMedium = ENOMEDIUM;
#else
inline constexpr int kErrorNoMedium = 0x4E4D;  // beyond every errno of the Windows C runtime
#endif

}  // namespace plat
