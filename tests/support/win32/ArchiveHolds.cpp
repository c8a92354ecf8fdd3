#include "support/ArchiveHolds.h"

#include <stdexcept>

#include "support/TempDir.h"
#include "support/win32/HostCheck.h"

namespace testing_support {

std::vector<std::string> namesNoArchiveHolds(const std::string& records) {
  TempDir io;
  const std::string said =
      askHost("tests/scripts/archive-holds-check.sh", {utf8Of(io.write("archive-holds.txt", records))});
  const std::vector<std::string> lines = linesOf(said);
  if (lines.empty() || lines.front() != "ok") throw std::runtime_error("archive_holds.py failed: " + said);
  return {lines.begin() + 1, lines.end()};
}

}  // namespace testing_support
