// File times at the Windows API (FILETIME, UTC) as the packed MS-DOS local
// date-time the logic speaks.
#pragma once

#include <cstdint>
#include <optional>

namespace plat::win32 {

/// The packed local date-time of a FILETIME value (100 ns since 1601, UTC).
int32_t packedFromFileTime(int64_t fileTime);
/// The FILETIME value of a packed local date-time; nullopt when invalid.
std::optional<int64_t> fileTimeFromPacked(int32_t packed);

}  // namespace plat::win32
