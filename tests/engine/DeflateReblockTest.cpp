// Choosing a deflate stream's blocks anew: the new stream inflates to the
// same bytes, is smaller or not answered at all, and a damaged stream is
// refused. The re-blocker comes from the engine's static library (the module
// hides it); zlib writes the streams (stored, fixed and dynamic blocks) and
// inflates the results.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <random>
#include <string>

#include "engine/DeflateReblock.h"

namespace {

std::string deflateWith(const std::string& data, int level, int strategy) {
  z_stream z{};
  EXPECT_EQ(deflateInit2(&z, level, Z_DEFLATED, -15, 9, strategy), Z_OK);
  std::string out(deflateBound(&z, uLong(data.size())) + 16, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  z.avail_in = uInt(data.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = uInt(out.size());
  EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

/// Inflates a raw stream; nullopt when zlib refuses it or bytes follow its end.
std::optional<std::string> inflated(const std::vector<char>& stream, size_t expected) {
  z_stream z{};
  if (inflateInit2(&z, -15) != Z_OK) return std::nullopt;
  std::string out(expected + 1, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stream.data()));
  z.avail_in = uInt(stream.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = uInt(out.size());
  int status = inflate(&z, Z_FINISH);
  bool whole = status == Z_STREAM_END && z.avail_in == 0;
  out.resize(z.total_out);
  inflateEnd(&z);
  if (!whole) return std::nullopt;
  return out;
}

/// Telemetry frames: noisy counts whose high bytes drift with the flight.
std::string driftingTelemetry(size_t frames) {
  std::mt19937 rng(7);
  std::normal_distribution<double> noise(0, 3);
  std::string out;
  for (size_t i = 0; i < frames; ++i) {
    double temperature = 25 - 0.012 * double(i);
    for (double value : {32768 + 180 * temperature, 9000 + 0.5 * double(i), 45000 + 6 * std::sin(double(i) / 900)}) {
      auto count = uint16_t(std::lround(value + noise(rng)));
      out += char(count & 0xFF);
      out += char(count >> 8);
    }
    out += char(i & 0xFF);
    out += '\0';
  }
  return out;
}

std::string levelTable(size_t rows) {
  std::string out;
  char line[80];
  for (size_t i = 0; i < rows; ++i) {
    std::snprintf(line, sizeof line, "%7.1f %7.1f %7zu %6.1f\r\n", double(i), 1000 - 0.05 * double(i), 150 + 5 * i,
                  20 - 0.03 * double(i));
    out += line;
  }
  return out;
}

TEST(DeflateReblock, SmallerStreamsInflateToTheSameBytes) {
  struct Case {
    const char* name;
    std::string data;
    int level, strategy;
    bool mustShrink;
  };
  const Case cases[] = {
      {"fixed codes over drifting telemetry", driftingTelemetry(60000), 9, Z_FIXED, true},
      {"dynamic codes over drifting telemetry", driftingTelemetry(60000), 9, Z_DEFAULT_STRATEGY, false},
      {"dynamic codes over a level table", levelTable(20000), 9, Z_DEFAULT_STRATEGY, false},
      {"stored blocks", levelTable(3000), 0, Z_DEFAULT_STRATEGY, true},
      {"literals only", driftingTelemetry(20000), 6, Z_HUFFMAN_ONLY, false},
      {"one byte", "x", 9, Z_DEFAULT_STRATEGY, false},
      {"nothing", "", 9, Z_DEFAULT_STRATEGY, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string stream = deflateWith(c.data, c.level, c.strategy);
    std::vector<char> result = zipdll::reblockDeflate(stream.data(), stream.size(), c.data.size());
    if (c.mustShrink) {
      EXPECT_FALSE(result.empty());
    }
    if (result.empty()) continue;
    EXPECT_LT(result.size(), stream.size());
    EXPECT_EQ(inflated(result, c.data.size()), c.data);
  }
}

TEST(DeflateReblock, RefusesDamagedStreams) {
  const std::string data = levelTable(5000);
  const std::string stream = deflateWith(data, 9, Z_DEFAULT_STRATEGY);
  struct Case {
    const char* name;
    std::string stream;
    size_t size;
  };
  std::string flipped = stream;
  flipped[0] = char(flipped[0] ^ 0x06);  // block type 3, which does not exist
  const Case cases[] = {
      {"cut in half", stream.substr(0, stream.size() / 2), data.size()},
      {"an unknown block type", flipped, data.size()},
      {"a size that disagrees", stream, data.size() + 1},
      {"no stream at all", "", data.size()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(zipdll::reblockDeflate(c.stream.data(), c.stream.size(), c.size).empty());
  }
}

}  // namespace
