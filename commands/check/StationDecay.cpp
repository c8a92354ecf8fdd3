/*
 * Goes through the month folders of both groups and picks out the marked files whose mark fails
 * because of their content.
 */
#include "commands/check/StationDecay.h"

#include "monthdata/MonthPaths.h"
#include "platform/ErrorCodes.h"
#include "platform/Ports.h"

std::vector<std::string> decayedStationFiles(plat::TDateTime month) {
  std::vector<std::string> decayed;
  for (const bool results : {true, false}) {
    const std::string folder = MonthFolder(results, month);
    for (const plat::FindData& f : plat::fs().findFiles(RootDir + folder + "*", plat::faArchive)) {
      // Only a marked file can tell: ARCHIVE set means new anyway.
      if ((f.attr & plat::FILE_ATTRIBUTE_ARCHIVE) != 0) continue;
      if (plat::fs().savedMarkHolds(RootDir + folder + f.name)) continue;
      // A mark can fail for other reasons, which are not reported here; the last error tells them
      // apart and must be read right after savedMarkHolds.
      if (plat::lastError().code == plat::kErrorContentDecayed) decayed.push_back(folder + f.name);
    }
  }
  return decayed;
}
