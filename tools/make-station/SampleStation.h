// A sample workstation: the station's folder tree with several months of
// results and raw data, the configuration folder and a simulated diskette
// drive, for tests, demonstrations and benchmarks.
//
// Layout under the target folder DIR:
//   root/                   drive C: (fixed)
//     STATION/              the workstation root (C:\STATION\ for the program)
//       BACKUP/             the program folder (start the program here)
//       RESULT/[yyyy/]yymm/ results .RE1, .ED1 and notes .CMT
//       DATA/[yyyy/]yymm/   raw data .ST1 and record files .TL1, .CR1
//       ARCHIVE/            journals, markers, intermediate archives
//       SIMUL/RESULT/, SIMUL/DATA/   training runs
//   media/disk1/, disk2/    diskettes; disk1 is in drive A: (removable,
//                           1457664 bytes)
//   config/                 AE_STN.INI, TALVERO.INI (Windows-1251), DRIVES.INI
//   start.answers           answers that pass the first activation's check
// DRIVES.INI names its folders relative to config/, so the whole station
// may be moved or copied; it also maps Z: to the host's "/" (as Wine does),
// so the temporary folder lies on a drive.
//
// Each month has two soundings a day (terms 00 and 12, a few missed), named
// yymm + dd + term digit (0, 1) + 'A'; and three aborted ones (letter 'B'):
// day 3 term 0 with empty record files (17 and 33 bytes), day 17 term 1
// with a one-record .TL1 (41 bytes, empty) and a two-record .CR1 (49 bytes,
// not empty), day 24 term 0 with a two-record .TL1 (65 bytes) and a .CR1
// cut short inside its header (12 bytes). File times lie inside the month.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/Expected.h"

namespace station {

struct StationOptions {
  std::filesystem::path dir;
  int months = 3;          // months written, ending with the last month
  int scale = 1;           // multiplies records and levels (5 is about a real month)
  bool byYears = false;    // month folders inside year folders
  unsigned seed = 1;
  int lastYear = 0;        // last month written; 0 = the month before today
  int lastMonth = 0;
  unsigned stationIndex = 27612;
};

/// Folders of the layout, relative to the target folder.
inline const char* const kStationFolder = "root/STATION";
inline const char* const kProgramFolder = "root/STATION/BACKUP";
inline const char* const kConfigFolder = "config";
inline const char* const kDiskFolder = "media/disk1";

/// Writes the station; the target folder must be missing or empty. Answers
/// a report, one line per item written; fails naming what failed (a target
/// that is not empty is left untouched; a failure while writing leaves what
/// was written so far).
plat::Expected<std::vector<std::string>> writeStation(const StationOptions& options);

}  // namespace station
