// Packed MS-DOS local date-times of host files (FileAge / FileSetDate).
#pragma once

#include <cstdint>
#include <ctime>
#include <optional>

namespace plat::posix {

/// The packed local date-time of a host time; clamped to the range the
/// packed form holds (1980-01-01 .. 2107-12-31), seconds rounded down to even.
int32_t packedFromHostTime(time_t time);

/// The host time of a packed local date-time; nullopt when a field is out
/// of range.
std::optional<time_t> hostTimeFromPacked(int32_t packed);

}  // namespace plat::posix
