#include "zip/VerifiedPlacement.h"

#include "platform/Ports.h"
#include "platform/WinPath.h"
#include "zip/ZipMessages.h"

namespace {

/// A temporary file of the placement, removed unless it was put in place.
struct TempFile {
  std::string path;
  ~TempFile() {
    if (!path.empty()) (void)plat::fs().deleteFile(path);
  }
};

}  // namespace

std::string BesideName(const std::string& Path) {
  for (int n = 1;; ++n) {
    const std::string candidate = Path + ".~" + std::to_string(n);
    if (!plat::fs().fileExists(candidate) && !plat::fs().directoryExists(candidate)) return candidate;
  }
}

TPlacement PlaceVerified(const TPlacedFile& File, const TFiller& Fill, const TExistingPolicy& OnExisting,
                         std::set<std::string>& Swept) {
  auto& fs = plat::fs();
  TPlacement placed;
  placed.Path = File.Path;
  auto failed = [&](const std::string& why) {
    placed.Outcome = TExtractOutcome::Failed;
    placed.Reason = why;
    return placed;
  };
  if (fs.directoryExists(File.Path)) return failed(zipmsg::kFolderInTheWay);
  const std::string folder = plat::extractFilePath(File.Path);
  if (!fs.directoryExists(folder) && !fs.forceDirectories(folder))
    return failed(zipmsg::format(zipmsg::kCannotMakeFolder, plat::lastError().message));

  // A file that holds what the source holds stays untouched.
  std::optional<plat::ContentEvidence> existing;
  const bool exists = fs.fileExists(File.Path);
  if (exists) {
    existing = fs.readBack(File.Path);
    if (existing && existing->size == File.Size && existing->crc32 == File.Crc32) {
      placed.Outcome = TExtractOutcome::Identical;
      return placed;
    }
  }

  // Temporary files a run that was killed left in this folder go first
  // (those of a run still going stay).
  if (Swept.insert(folder).second) (void)plat::volumes().removeStaleTempFiles(folder);
  TempFile temp{plat::volumes().tempFileName(folder, "ztx")};
  if (temp.path.empty()) return failed(zipmsg::format(zipmsg::kCannotWrite, plat::lastError().message));
  auto aside = fs.open(temp.path, plat::OpenMode::Create);
  if (!aside) return failed(zipmsg::format(zipmsg::kCannotWrite, plat::lastError().message));
  TFilled filled = Fill(*aside);
  if (!aside->close() && filled.WriteFault.empty()) filled.WriteFault = plat::lastError().message;
  aside.reset();
  if (filled.Result == TFilled::Cancelled) {
    placed.Cancelled = true;
    return placed;
  }
  if (filled.Result == TFilled::Damaged) return failed(filled.Fault);
  if (!filled.WriteFault.empty()) return failed(zipmsg::format(zipmsg::kCannotWrite, filled.WriteFault));

  // What the medium holds now, not what was handed to it.
  const auto written = fs.readBack(temp.path);
  if (!written || written->size != File.Size || written->crc32 != File.Crc32)
    return failed(File.DiffersText ? File.DiffersText : zipmsg::kWrittenDiffers);
  const bool timed =
      File.UnixTime ? fs.setLastWriteTime(temp.path, *File.UnixTime) : fs.setFileAge(temp.path, File.DosTime);
  if (!timed) return failed(zipmsg::format(zipmsg::kCannotSetTime, plat::lastError().message));

  std::string target = File.Path;
  bool replace = false;
  if (exists) {
    TExistingFile found;
    found.Path = File.Path;
    found.EntryName = File.Name;
    found.Size = existing ? existing->size : fs.fileSize(File.Path);
    found.Crc32 = existing ? existing->crc32 : 0;
    found.Age = fs.fileAge(File.Path);
    found.EntrySize = File.Size;
    found.EntryCrc32 = File.Crc32;
    found.EntryDosTime = File.DosTime;
    found.EntryUnixTime = File.UnixTime;
    switch (OnExisting ? OnExisting(found) : TExistingChoice::Keep) {
      case TExistingChoice::Keep:
        placed.Outcome = TExtractOutcome::Kept;
        return placed;
      case TExistingChoice::Cancel:
        placed.Cancelled = true;
        return placed;
      case TExistingChoice::Replace:
        replace = true;
        break;
      case TExistingChoice::KeepBoth:
        target = BesideName(File.Path);
        break;
    }
  }
  if (!fs.renameFile(temp.path, target, replace))
    return failed(zipmsg::format(zipmsg::kCannotPutInPlace, plat::lastError().message));
  temp.path.clear();
  placed.Path = target;
  placed.Outcome = TExtractOutcome::Restored;
  return placed;
}
