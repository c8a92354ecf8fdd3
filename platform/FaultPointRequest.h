// The part of faultPoint that every platform layer shares: whether the
// point passed now is the one TALVERO_STOP_AT asks to stop at ("NAME", or
// "NAME#N" for its N-th passage). Each layer then stops the process in its
// own way.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <string>

namespace plat::detail {

inline bool stopRequestedAt(const char* name) {
  struct StopRequest {
    std::string name;
    long count = 1;
  };
  static const StopRequest* request = []() -> const StopRequest* {
    const char* value = std::getenv("TALVERO_STOP_AT");
    if (!value || !*value) return nullptr;
    auto* parsed = new StopRequest;
    parsed->name = value;
    if (auto hash = parsed->name.find('#'); hash != std::string::npos) {
      parsed->count = std::max(1L, std::strtol(parsed->name.c_str() + hash + 1, nullptr, 10));
      parsed->name.resize(hash);
    }
    return parsed;
  }();
  if (!request || request->name != name) return false;
  static std::atomic<long> passed{0};
  return ++passed >= request->count;
}

}  // namespace plat::detail
