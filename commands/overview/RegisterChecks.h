// What the last checks of the month's damaged copies found intact, as the
// register recorded them file by file, for the month at a glance.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "register/Register.h"

namespace overview {

/// Of each copy whose last check found it damaged: the files that check
/// found intact. A copy whose files cannot be read is left out: it then
/// counts as damaged for all of them.
std::map<int64_t, std::set<std::string>> foundIntactInDamaged(reg::Register& known,
                                                              const std::vector<reg::CopyRecord>& copies);

}  // namespace overview
