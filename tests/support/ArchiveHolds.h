// The archive part of the saved-mark check: Python's ZIP reader
// (tests/support/archive_holds.py) asked which files no archive holds.
#pragma once

#include <string>
#include <vector>

namespace testing_support {

/// archive_holds.py's answer to `records` (its input: "A\t<archive>" and
/// "F\t<stored name>\t<file>" lines, paths as this process names them):
/// the stored names of the files no archive holds. POSIX: the system's
/// python3 in a child process. Windows (Wine): the host's, asked by
/// tests/scripts/archive-holds-check.sh, which converts the paths. Throws
/// when the check fails.
std::vector<std::string> namesNoArchiveHolds(const std::string& records);

}  // namespace testing_support
