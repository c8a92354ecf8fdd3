#include "platform/FaultPoint.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string>

namespace plat {

namespace {

struct StopRequest {
  std::string name;
  long count = 1;
};

const StopRequest* stopRequest() {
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
  return request;
}

}  // namespace

void faultPoint(const char* name) {
  const StopRequest* request = stopRequest();
  if (!request || request->name != name) return;
  static std::atomic<long> passed{0};
  if (++passed < request->count) return;
  ::kill(::getpid(), SIGKILL);
  ::_exit(137);
}

}  // namespace plat
