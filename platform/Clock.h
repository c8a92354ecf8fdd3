// Port: the clock. Tests install a fixed clock.
#pragma once

#include "platform/WinTypes.h"

namespace plat {

class Clock {
 public:
  virtual ~Clock();
  /// Now, local time.
  virtual TDateTime now() = 0;
};

}  // namespace plat
