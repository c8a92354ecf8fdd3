/*
 * Formats a serial number, high half first: 0x1A2B3C4D gives "1A2B-3C4D".
 */
#include "platform/VolumeSerial.h"

#include <cstdio>

namespace plat {

std::string formatVolumeSerial(uint32_t serial) {
  char text[16];
  // Zero padding keeps the width fixed: 0x12 gives "0000-0012".
  std::snprintf(text, sizeof text, "%04X-%04X", static_cast<unsigned>(serial >> 16),
                static_cast<unsigned>(serial & 0xFFFF));
  return text;
}

}  // namespace plat
