// The month's restores as the register recorded them, file by file, for
// the month at a glance.
#pragma once

#include <vector>

#include "commands/overview/MonthOverview.h"
#include "register/Register.h"

namespace overview {

/// Every file the register says a restore put back or refused (a file
/// put back beside a differing one under the name it took); empty when
/// they cannot be read.
std::vector<RestoreFact> registeredRestores(reg::Register& known, reg::MonthKey month);

}  // namespace overview
