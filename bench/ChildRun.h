// A command run by sh as a whole child process, measured as the benchmarks
// report it: wall time, the child's CPU time (user + system) and its peak
// memory (ru_maxrss).
#pragma once

#include <filesystem>
#include <string>

namespace bench {

struct ChildTimes {
  double wall = 0, cpu = 0;
  long peakKiB = 0;
};

/// Runs `command` by sh in `folder`; true when it exited 0.
bool runChild(const std::string& command, const std::filesystem::path& folder, ChildTimes& measured);

/// A text quoted for sh.
inline std::string quoted(const std::string& s) { return "'" + s + "'"; }

}  // namespace bench
