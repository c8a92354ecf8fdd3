/*
 * Lists the month's data files by running each group's masks over its folder, and gives each file
 * the state of its saved mark.
 */
#include "commands/overview/StationFiles.h"

#include "commands/register/VerifiedCopies.h"
#include "monthdata/MonthPaths.h"
#include "platform/ErrorCodes.h"
#include "platform/Ports.h"
#include "platform/WinPath.h"

namespace overview {

std::vector<StationFile> stationFiles(plat::TDateTime month) {
  std::vector<StationFile> files;
  for (const bool results : {true, false}) {
    const std::string prefix = RootDir + MonthFilePrefix(results, month);
    const std::string folder = plat::extractFilePath(prefix);
    for (const char* mask : monthDataMasks(results)) {
      for (const plat::FindData& f : plat::fs().findFiles(prefix + mask, plat::faArchive)) {
        StationFile file;
        file.group = copyfacts::groupOf(results);
        file.name = f.name;
        file.size = static_cast<int64_t>(f.size);
        file.dosTime = f.time;
        const std::string path = folder + f.name;
        // A failed check leaves its reason in lastError, which must be read before another
        // platform call can replace it. Failures other than decayed content leave the mark at
        // None, and the digest is taken only while the mark holds.
        if (plat::fs().savedMarkHolds(path)) {
          file.mark = Mark::Holds;
          file.digest = plat::fs().savedDigest(path);
        } else if (plat::lastError().code == plat::kErrorContentDecayed) {
          file.mark = Mark::Decayed;
        }
        files.push_back(std::move(file));
      }
    }
  }
  return files;
}

}  // namespace overview
