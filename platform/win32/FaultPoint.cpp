#include "platform/FaultPoint.h"

#include <windows.h>

#include "platform/FaultPointRequest.h"

namespace plat {

void faultPoint(const char* name) {
  if (!detail::stopRequestedAt(name)) return;
  // As sudden as a power failure: no clean-up, no atexit handlers.
  ::TerminateProcess(::GetCurrentProcess(), 137);
}

}  // namespace plat
