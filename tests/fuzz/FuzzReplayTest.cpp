// Replays every input kept in fuzz/corpus/<target> (seeds and the inputs
// that once broke a reader) through the fuzzers' own entry functions.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/FuzzTargets.h"

namespace {

namespace fs = std::filesystem;

const fs::path kCorpora = fs::path(TALVERO_SOURCE_DIR) / "fuzz" / "corpus";

std::string readBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(FuzzReplay, EveryCorpusInputPassesItsTarget) {
  for (const auto& target : fuzz::kFuzzTargets) {
    SCOPED_TRACE(target.name);
    const fs::path corpus = kCorpora / target.name;
    ASSERT_TRUE(fs::is_directory(corpus)) << corpus;
    std::vector<fs::path> inputs;
    for (const auto& entry : fs::directory_iterator(corpus)) inputs.push_back(entry.path());
    std::sort(inputs.begin(), inputs.end());
    EXPECT_FALSE(inputs.empty());
    for (const fs::path& input : inputs) {
      SCOPED_TRACE(input.filename().string());
      const std::string bytes = readBytes(input);
      try {
        EXPECT_EQ(target.entry(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), 0);
      } catch (const std::exception& e) {
        ADD_FAILURE() << e.what();
      }
    }
  }
}

// A corpus folder without a target here would never be replayed.
TEST(FuzzReplay, EveryCorpusFolderHasItsTarget) {
  for (const auto& entry : fs::directory_iterator(kCorpora)) {
    const std::string name = entry.path().filename().string();
    if (name == "zip_catalogue") continue;  // replayed by test_zip
    const bool known = std::any_of(std::begin(fuzz::kFuzzTargets), std::end(fuzz::kFuzzTargets),
                                   [&](const fuzz::FuzzTarget& t) { return name == t.name; });
    EXPECT_TRUE(known) << name;
  }
}

}  // namespace
