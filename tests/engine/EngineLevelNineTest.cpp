// Level 9 writes the smallest deflate the engine affords (near-optimal
// parse, blocks chosen anew): its archives must stay readable by every tool
// and give back each file byte for byte, on the whole-file path and on the
// streamed one above the whole-file limit alike.
#include <cmath>
#include <random>

#include "EngineFixture.h"

using namespace enginetest;

namespace {

/// Telemetry frames: noisy counts whose high bytes drift with the flight.
std::string driftingTelemetry(size_t bytes, unsigned seed) {
  std::mt19937 rng(seed);
  std::normal_distribution<double> noise(0, 3);
  std::string out;
  for (size_t i = 0; out.size() < bytes; ++i) {
    double temperature = 25 - 60.0 * double(i) / double(bytes / 8);
    for (double value : {32768 + 180 * temperature, 9000 + 0.05 * double(i % 100000), 45000 + 6 * std::sin(double(i) / 900)}) {
      auto count = uint16_t(std::lround(value + noise(rng)));
      out += char(count & 0xFF);
      out += char(count >> 8);
    }
    out += char(i & 0xFF);
    out += '\0';
  }
  out.resize(bytes);
  return out;
}

}  // namespace

TEST_F(Engine, LevelNineArchivesPassEveryToolAndExtractByteForByte) {
  const std::vector<std::string> names = {"DATA/0403/0403011A.TL1", "DATA/0403/0403011B.TL1",
                                          "RESULT/0403/0403011A.RE1"};
  put(names[0], driftingTelemetry(300000, 1));
  put(names[1], driftingTelemetry(9u << 20, 2));  // above the whole-file limit: streamed
  put(names[2], compressible(400000, "RE"));
  EXPECT_EQ(runFor({"..\\DATA\\0403\\0403????.TL?", "..\\RESULT\\0403\\0403????.RE?"}).run(), 3);
  expectSound(archiveHost());
  std::string output;
  if (haveTool("7z")) {
    EXPECT_EQ(run("7z t " + quote(archiveHost().string()), &output), 0) << output;
  }
  fs::path root = tmp.make("extracted");
  ASSERT_EQ(run("unzip -q " + quote(archiveHost().string()) + " -d " + quote(root.string())), 0);
  for (const auto& name : names) {
    SCOPED_TRACE(name);
    EXPECT_EQ(testing_support::readHostFile(root / name), testing_support::readHostFile(cHost / name));
  }
}
