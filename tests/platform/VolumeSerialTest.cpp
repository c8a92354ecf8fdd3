// Volume serial numbers written as Windows shows them.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/VolumeSerial.h"

namespace {

TEST(VolumeSerial, TwoGroupsOfFourUpperCaseHexDigits) {
  const struct {
    uint32_t serial;
    const char* shown;
  } cases[] = {
      {0x1A2B3C4Du, "1A2B-3C4D"},
      {0u, "0000-0000"},  // leading zeros of both groups kept
      {0x000A00B0u, "000A-00B0"},
      {0xFFFFFFFFu, "FFFF-FFFF"},
  };
  for (const auto& c : cases) EXPECT_EQ(plat::formatVolumeSerial(c.serial), c.shown);
}

}  // namespace
