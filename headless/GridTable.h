// A picture (plat::GridReport) as a report of tables, for a view that
// shows tables only: a row per filled cell (row label, column with its
// bands, state, text, details on one line), the cells that fit no row
// after them, and the legend with the summary.
#pragma once

#include "platform/GridReport.h"
#include "platform/Report.h"

plat::Report gridReportAsTables(const plat::GridReport& report);
