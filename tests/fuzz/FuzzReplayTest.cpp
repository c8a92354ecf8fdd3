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
#include "support/Subprocess.h"
#include "support/TempDir.h"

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

// Each archive the update accepted, as it left it, read by Python's zipfile
// (every entry inflated and its CRC-32 checked): a reader of the project's
// own could share a misreading with the engine.
TEST(FuzzReplay, EveryUpdatedCorpusArchiveReadsInPython) {
  testing_support::TempDir out;
  std::vector<std::string> argv{"python3", "-c",
                                "import sys, zipfile\n"
                                "for path in sys.argv[1:]:\n"
                                "    try:\n"
                                "        with zipfile.ZipFile(path) as z:\n"
                                "            bad = z.testzip()\n"
                                "        if bad is not None: print(path, 'damaged entry', bad)\n"
                                "    except Exception as e:\n"
                                "        print(path, e)\n"};
  for (const auto& entry : fs::directory_iterator(kCorpora / "engine_update")) {
    const std::string bytes = readBytes(entry.path());
    try {
      const fuzz::ArchiveUpdate update =
          fuzz::updateArchive(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
      if (update.accepted) argv.push_back(out.write(entry.path().filename().string(), update.archive).string());
    } catch (const std::exception& e) {
      ADD_FAILURE() << entry.path().filename().string() << ": " << e.what();
    }
  }
  ASSERT_GT(argv.size(), 2u) << "no corpus archive was updated";
  const auto python = testing_support::runProcess({argv, {}, {}, {}, {}});
  EXPECT_EQ(python.status, 0) << python.err;
  EXPECT_EQ(python.out, "");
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
