// A clock that always answers the time the test set, for the station's
// dates (the month dialog's proposal, the journal's time stamps) to be the
// same on every run.
#pragma once

#include "platform/Clock.h"

namespace testing_support {

class FixedClock : public plat::Clock {
 public:
  plat::TDateTime value = 0;
  plat::TDateTime now() override { return value; }
};

}  // namespace testing_support
