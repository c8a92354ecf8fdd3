// The held-out month the benchmarks run on, as the command line sets it
// (--month-megabytes=, --month-seed=).
#pragma once

#include <cstdint>

namespace bench {

inline unsigned monthMegabytes = 50;
inline uint64_t monthSeed = 1;

}  // namespace bench
