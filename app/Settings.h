// Helpers of the settings read at window creation (TBackFrm::readSettings
// in Settings.cpp fills the settings record from AE_STN.INI and TALVERO.INI).
#pragma once

#include "platform/WinTypes.h"

/// The default month: the day `now` falls on (at midnight) moved back one
/// calendar month, the day kept or, when the earlier month is shorter, that
/// month's last day (31 March -> 28/29 February; January -> December).
plat::TDateTime oneMonthBefore(plat::TDateTime now);
