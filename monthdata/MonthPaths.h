// The workstation's folder layout and a month's paths.
//
// RootDir is the parent of the program's current folder ("C:\STATION\");
// below it RESULT\, DATA\, ARCHIVE\ and SIMUL\. Month folders are "yymm\",
// grouped in "yyyy\" folders when ByYears is set.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/WinTypes.h"

// Unit-level state of the month data layout (set once at start).
extern std::string RootDir;
extern bool ByYears;
extern uint32_t StationIndex;

/// Sets RootDir from the current folder; true when RootDir + "RESULT\" and
/// RootDir + "DATA\" both exist as folders.
bool LocateWorkstation();
/// "RESULT\" or "DATA\", then "yyyy\" when ByYears, then "yymm\".
std::string MonthFolder(bool IsResults, plat::TDateTime Month);
/// MonthFolder followed by the file prefix "yymm".
std::string MonthFilePrefix(bool IsResults, plat::TDateTime Month);
/// The masks of a month's data files, each to follow MonthFilePrefix: the
/// results "????.RE?", "????.ED?", "????.CMT" (the notes), the raw data
/// "????.ST?", "????.TL?", "????.CR?", in the order the commands take them.
const std::array<const char*, 3>& monthDataMasks(bool IsResults);
/// RootDir + "ARCHIVE\" + "yyyy\": the folder of the month's journal and
/// backup markers.
std::string archiveYearFolder(plat::TDateTime Month);
/// The backup marker of a month's results or raw data: archiveYearFolder +
/// "yyyymm" + "RES.BKM" or "RAW.BKM".
std::string backupMarkPath(bool IsResults, plat::TDateTime Month);
/// The drive type of the drive holding Path (plat::driveTypeOf); 1 for an
/// empty Path.
uint32_t DriveTypeOf(const std::string& Path);
/// 1-based position of the last Ch in Text; length + 1 when there is none.
int LastCharPos(char Ch, const std::string& Text);
