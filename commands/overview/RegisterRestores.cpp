#include "commands/overview/RegisterRestores.h"

namespace overview {

// This register keeps no restores yet: the state stays ready for them.
std::vector<RestoreFact> registeredRestores(reg::Register&, reg::MonthKey) { return {}; }

}  // namespace overview
