#include "support/ArchiveHolds.h"

#include <filesystem>
#include <stdexcept>

#include "support/Subprocess.h"
#include "support/TempDir.h"

namespace testing_support {

std::vector<std::string> namesNoArchiveHolds(const std::string& records) {
  // The system's interpreter where there is one: a version manager's
  // wrapper on the PATH can take seconds to start.
  std::error_code ec;
  std::vector<std::string> argv = std::filesystem::exists("/usr/bin/python3", ec)
                                      ? std::vector<std::string>{"/usr/bin/python3"}
                                      : std::vector<std::string>{"/usr/bin/env", "python3"};
  argv.push_back(std::string(TALVERO_SOURCE_DIR) + "/tests/support/archive_holds.py");
  const ProcessResult result = runProcess({argv, {}, {}, {}, records});
  if (result.status != 0) throw std::runtime_error("archive_holds.py failed: " + result.err);
  return linesOf(result.out);
}

}  // namespace testing_support
