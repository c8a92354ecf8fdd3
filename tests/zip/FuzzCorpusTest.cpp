// Replays the archive fuzzer's corpus (seeds and every crash it ever found):
// each input opens to a catalogue or raises ZipException, nothing else.
#include <filesystem>
#include <string>

#include "support/ZipTestSupport.h"
#include "zip/Zip.h"

using namespace ziptest;
namespace fs = std::filesystem;

class FuzzCorpus : public ZipFixture {};

TEST_F(FuzzCorpus, EveryInputOpensOrRaisesZipException) {
  const fs::path corpus = fs::path(TALVERO_SOURCE_DIR) / "fuzz" / "corpus" / "zip_catalogue";
  ASSERT_TRUE(fs::is_directory(corpus)) << corpus;
  int inputs = 0;
  for (const auto& entry : fs::directory_iterator(corpus)) {
    SCOPED_TRACE(entry.path().filename().string());
    fs::copy_file(entry.path(), onC("FUZZ.ZIP"), fs::copy_options::overwrite_existing);
    ++inputs;
    TZip zip;
    try {
      zip.SetZipFileName("C:\\FUZZ.ZIP");
      zip.SetZipComment("fuzz");
    } catch (const ZipException&) {
    }
  }
  EXPECT_GT(inputs, 0);
  // An input naming another disk asks for it; nobody answers here.
  for (const std::string& line : ui.takeUnanswered()) EXPECT_NE(line.find("[ Диск "), std::string::npos) << line;
}
