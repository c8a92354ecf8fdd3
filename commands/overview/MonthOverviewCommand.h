// "Обзор месяца…": the month's files at a glance, from its folders, their
// saved marks and the register. It only reads: no month is held, nothing
// is journaled.
#pragma once

#include "platform/GridReport.h"

class TBackFrm;

/// The picture of WorkMonth as it stands now. Without a register the
/// files' marks alone tell their states (a summary line says so).
plat::GridReport MonthOverviewPicture(TBackFrm& w);
