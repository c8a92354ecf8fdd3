/*
 * Passes the records to a host script as a file, which must outlive the askHost call, and returns
 * the script's answer lines.
 */
#include "support/ArchiveHolds.h"

#include "support/TempDir.h"
#include "support/win32/HostCheck.h"

namespace testing_support {

std::vector<std::string> namesNoArchiveHolds(const std::string& records) {
  TempDir io;
  return askHost("tests/scripts/archive-holds-check.sh", {utf8Of(io.write("archive-holds.txt", records))});
}

}  // namespace testing_support
