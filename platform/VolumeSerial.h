// A volume serial number as Windows shows it (DIR, VOL): two groups of four
// upper-case hex digits, "1A2B-3C4D".
#pragma once

#include <cstdint>
#include <string>

namespace plat {

std::string formatVolumeSerial(uint32_t serial);

}  // namespace plat
