// The most recent failure of the calling thread (GetLastError's role).
#include "platform/FileSystem.h"

namespace plat {

namespace {
thread_local PlatformError currentError;
}

const PlatformError& lastError() { return currentError; }

void setLastError(PlatformError error) { currentError = std::move(error); }

}  // namespace plat
