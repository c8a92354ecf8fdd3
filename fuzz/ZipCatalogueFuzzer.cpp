// Fuzz target: opening and cataloguing an archive, then rewriting its
// comment. Any input must end in the catalogue or a ZipException (or the
// platform's file error): never a crash, a hang or a read outside the file.
//
// Built and run by fuzz/build-fuzzers.sh (target zip_catalogue); the seed corpus
// is fuzz/corpus/zip_catalogue, replayed by test_zip in every test run.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/Ports.h"
#include "platform/RefusingUi.h"
#include "platform/posix/PosixPlatform.h"
#include "zip/Zip.h"

namespace {

/// Answers OK to the first few boxes of a run, then Cancel, so that disk
/// prompts can neither hang nor stay unexplored.
class FewOksUi : public plat::RefusingUi {
 public:
  int okLeft = 0;
  int messageBox(const std::string&, const std::string&, unsigned) override {
    return okLeft-- > 0 ? plat::IDOK : plat::IDCANCEL;
  }
  bool shellProgress(unsigned long long, unsigned long long) override { return false; }
};

struct Setup {
  std::filesystem::path folder;
  FewOksUi ui;
  Setup() {
    char pattern[] = "/tmp/talvero-fuzz-XXXXXX";
    folder = ::mkdtemp(pattern);
    std::filesystem::create_directories(folder / "c");
    std::filesystem::current_path(folder / "c");
    if (!plat::posix::install((folder / "config").string()).ok()) std::abort();
    if (!plat::posix::setDrives({{'C', (folder / "c").string(), plat::DRIVE_FIXED, std::nullopt}}).ok())
      std::abort();
    plat::ports().ui = &ui;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Setup setup;
  {
    std::ofstream out(setup.folder / "c" / "FUZZ.ZIP", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  setup.ui.okLeft = 3;
  try {
    TZip zip;
    zip.SetZipFileName("C:\\FUZZ.ZIP");
    size_t names = 0;
    for (const auto& entry : zip.Entries) names += entry.FileName.size() + entry.ExtraField.size();
    if (zip.Count() > 65535 || names > 3 * 65535u * 65535u) std::abort();
    zip.SetZipComment("fuzz");
  } catch (const ZipException&) {
  } catch (const std::runtime_error&) {
  }
  return 0;
}
