// The Clock port: Windows' local time (GetLocalTime).
#pragma once

#include "platform/Clock.h"

namespace plat::win32 {

Clock& win32Clock();

}  // namespace plat::win32
