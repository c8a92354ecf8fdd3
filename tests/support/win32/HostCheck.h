// A check by the host's programs, asked from inside Wine: `start /unix`
// runs a script of the source tree on the host, but waits for no host
// program and hands back neither its output nor its exit status, so the
// script writes its verdict into a file, renamed into place whole, that the
// test awaits: a first line "ok" and the answer's lines, or "failed" and
// what went wrong. Wine only: a Windows machine has no host to ask.
#pragma once

#include <string>
#include <vector>

namespace testing_support {

/// Runs the host script `script` (a path in the source tree, which
/// TALVERO_HOST_SOURCE names as the host does: tests/scripts/
/// wine-scenarios.sh sets it) with `arguments` and, last, the Windows path
/// of the verdict file it is to write; answers the lines after "ok". Throws
/// when there is no source tree to run from, no verdict came in a minute,
/// or the verdict is not "ok" (its text then says why).
std::vector<std::string> askHost(const std::string& script, const std::vector<std::string>& arguments);

}  // namespace testing_support
