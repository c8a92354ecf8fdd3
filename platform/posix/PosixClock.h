// The Clock port: the host's local time.
#pragma once

#include "platform/Clock.h"

namespace plat::posix {

Clock& posixClock();

}  // namespace plat::posix
