/*
 * Kills the process by SIGKILL at a requested point, so no destructors run.
 */
#include "platform/FaultPoint.h"

#include <signal.h>
#include <unistd.h>

#include "platform/FaultPointRequest.h"

namespace plat {

void faultPoint(const char* name) {
  if (!detail::stopRequestedAt(name)) return;
  ::kill(::getpid(), SIGKILL);
  ::_exit(137);
}

}  // namespace plat
