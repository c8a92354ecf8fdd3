#include "monthdata/MonthPaths.h"

#include "platform/DateTime.h"
#include "platform/DriveType.h"
#include "platform/Ports.h"
#include "platform/WinPath.h"

std::string RootDir;
bool ByYears = false;
uint32_t StationIndex = 0;

int LastCharPos(char Ch, const std::string& Text) {
  const size_t found = Text.rfind(Ch);
  if (found == std::string::npos) return static_cast<int>(Text.size()) + 1;
  return static_cast<int>(found) + 1;
}

bool LocateWorkstation() {
  // The program runs from a folder directly below the root: the root is the
  // parent of the current folder. Started in a drive's root, the bare drive
  // ("C:") is left, so RESULT\ and DATA\ are looked for in that drive's
  // current folder, which is the root itself.
  std::string folder = plat::excludeTrailingBackslash(plat::fs().currentDir());
  const int pos = LastCharPos('\\', folder);
  if (pos <= static_cast<int>(folder.size())) folder.resize(static_cast<size_t>(pos));
  RootDir = plat::upperLatin(folder);
  return plat::fs().directoryExists(RootDir + "RESULT\\") &&
         plat::fs().directoryExists(RootDir + "DATA\\");
}

std::string MonthFolder(bool IsResults, plat::TDateTime Month) {
  std::string folder = IsResults ? "RESULT\\" : "DATA\\";
  if (ByYears) folder += plat::formatDateTime("yyyy\\", Month);
  folder += plat::formatDateTime("yymm\\", Month);
  return folder;
}

std::string MonthFilePrefix(bool IsResults, plat::TDateTime Month) {
  return MonthFolder(IsResults, Month) + plat::formatDateTime("yymm", Month);
}

const std::array<const char*, 3>& monthDataMasks(bool IsResults) {
  static const std::array<const char*, 3> results{"????.RE?", "????.ED?", "????.CMT"};
  static const std::array<const char*, 3> raw{"????.ST?", "????.TL?", "????.CR?"};
  return IsResults ? results : raw;
}

std::string archiveYearFolder(plat::TDateTime Month) {
  return RootDir + "ARCHIVE\\" + plat::formatDateTime("yyyy\\", Month);
}

std::string backupMarkPath(bool IsResults, plat::TDateTime Month) {
  return archiveYearFolder(Month) + plat::formatDateTime("yyyymm", Month) + (IsResults ? "RES.BKM" : "RAW.BKM");
}

uint32_t DriveTypeOf(const std::string& Path) { return plat::driveTypeOf(Path); }
