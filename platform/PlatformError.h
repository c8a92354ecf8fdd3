// PlatformError: what failed, said once for the whole platform layer. The
// ports leave one in lastError() after a false / nullopt / nullptr answer
// (GetLastError's way); the set-up steps answer one inside an Expected
// (platform/Expected.h).
#pragma once

#include <string>

namespace plat {

struct PlatformError {
  int code = 0;          // errno (codes in platform/ErrorCodes.h), or 0 for a logical failure
  std::string path;      // the Windows or host path concerned, if any
  std::string message;   // names what failed; shown as it stands where the operator sees it
};

/// A failure that has no errno: the message says it all.
inline PlatformError failure(std::string message, std::string path = {}) {
  return PlatformError{0, std::move(path), std::move(message)};
}

}  // namespace plat
