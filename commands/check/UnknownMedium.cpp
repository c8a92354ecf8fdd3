/*
 * Reads back what a disk outside the register holds of a month and adds it to the register. For
 * each drive with changeable disks that the save or ZIP folder lies on, the operator is asked for
 * a disk; copiesOn then looks where those folder settings would put copies, and folderOn and
 * archiveOn turn each place found into a Found. With no earlier facts to compare with, a folder
 * file counts as intact when it can be read, an archive entry when its data checks out. Each Found
 * is judged through a CopyCheck, described in the text and registered with its check.
 */
#include "commands/check/UnknownMedium.h"

#include <optional>
#include <vector>

#include "app/frmBack.h"
#include "commands/archive/MonthArchives.h"
#include "commands/check/CheckTexts.h"
#include "commands/check/CopyCheck.h"
#include "commands/check/MediumRequest.h"
#include "commands/register/RegisterSession.h"
#include "commands/register/VerifiedCopies.h"
#include "monthdata/MonthPaths.h"
#include "platform/DateTime.h"
#include "platform/Ports.h"
#include "platform/WinPath.h"
#include "zip/DriveUtils.h"
#include "zip/ZipReadBack.h"

namespace {

std::string rootOf(const std::string& path) { return plat::includeTrailingBackslash(plat::extractFileDrive(path)); }

// A copy found on the disk: its facts as read now and what the reading found.
struct Found {
  // Only files that read back well get a fact here, while the findings below list the damaged ones
  // too, so the two may differ in length. For one disk of a set no file facts are kept at all.
  reg::CopyFacts copy;
  std::vector<reg::CheckedFile> files;
};

std::optional<Found> folderOn(plat::TDateTime month, bool results, const std::string& folder,
                              const reg::Medium& medium) {
  if (!plat::fs().directoryExists(folder)) return std::nullopt;
  Found found{copyfacts::verifiedNow(month, results, reg::CopyKind::SavedFolder), {}};
  found.copy.volumes.push_back({1, medium, folder, std::nullopt, std::nullopt});
  for (const plat::FindData& f : plat::fs().findFiles(folder + "*", plat::faArchive)) {
    const auto back = plat::fs().readBack(folder + f.name);
    if (!back) {
      found.files.push_back({f.name, reg::Outcome::Damaged, "не читается: " + plat::lastError().message});
      continue;
    }
    found.copy.files.push_back({f.name, back->size, f.time, back->crc32, std::nullopt});
    found.files.push_back({f.name, reg::Outcome::Intact, {}});
  }
  // A folder with no files in it is no copy; one whose files all failed to read still is, and is
  // reported as damaged.
  if (found.files.empty()) return std::nullopt;
  return found;
}

std::optional<Found> archiveOn(plat::TDateTime month, bool results, const std::string& path,
                               const reg::Medium& medium) {
  if (!plat::fs().fileExists(path)) return std::nullopt;
  const std::string archive = plat::extractFileName(path);
  // Read before the kind is known, as each branch below needs it: for the volume's size and
  // CRC-32, or to tell that the bytes cannot be read.
  const auto whole = plat::fs().readBack(path);
  // One disk of a set: its entries lie on the other disks too (reading
  // them would ask for those), so its bytes are all that is read back.
  if (const int32_t disk = SpanDiskNumber(path); disk > 0) {
    Found found{copyfacts::verifiedNow(month, results, reg::CopyKind::VolumeSet), {}};
    const std::string name = archive + ", том " + std::to_string(disk);
    if (whole) {
      // The volume keeps its place in the set: with disk 3 alone inserted, the copy is registered
      // with a single volume, number 3.
      found.copy.volumes.push_back({disk, medium, path, whole->size, whole->crc32});
      found.files.push_back({name, reg::Outcome::Intact, {}});
    } else {
      found.copy.volumes.push_back({disk, medium, path, std::nullopt, std::nullopt});
      found.files.push_back({name, reg::Outcome::Damaged, "не читается: " + plat::lastError().message});
    }
    return found;
  }
  const TArchiveReadBack back = ReadBackArchive(path);
  if (!back.Readable) {
    Found found{copyfacts::verifiedNow(month, results, reg::CopyKind::ArchiveCopy), {}};
    // Size and CRC-32 stay unset even if the bytes could be read, so a later check cannot match
    // this archive by its bytes and report it intact.
    found.copy.volumes.push_back({1, medium, path, std::nullopt, std::nullopt});
    found.files.push_back({archive, reg::Outcome::Damaged, whole ? "архив не читается" : "не читается: " + plat::lastError().message});
    return found;
  }
  Found found{copyfacts::verifiedNow(month, results, reg::CopyKind::ArchiveCopy), {}};
  found.copy.volumes.push_back({1, medium, path, whole ? std::optional(whole->size) : std::nullopt,
                                whole ? std::optional(whole->crc32) : std::nullopt});
  const std::string monthFolder = MonthFolder(results, month);
  for (const TReadBackEntry& entry : back.Entries) {
    // Entries carry the month folder in their names: of "RESULT\0403\0403011A.RE1" the name
    // "0403011A.RE1" is kept. An entry no longer than the folder itself is skipped, which rules
    // out an empty name; one in a deeper folder is dropped below.
    if (entry.FileName.size() <= monthFolder.size() || !plat::sameText(entry.FileName.substr(0, monthFolder.size()), monthFolder))
      continue;
    const std::string name = entry.FileName.substr(monthFolder.size());
    if (name.find('\\') != std::string::npos) continue;
    if (!entry.DataIntact) {
      found.files.push_back({name, reg::Outcome::Damaged, "запись архива повреждена"});
      continue;
    }
    // The entry's time is not in the read-back: the file's fact keeps none.
    found.copy.files.push_back({name, entry.Size, 0, entry.Crc32, std::nullopt});
    found.files.push_back({name, reg::Outcome::Intact, {}});
  }
  // The entries may have been read although the read of the whole file failed. The copy must not
  // pass as intact then, as its volume has no size or CRC-32 to compare with later.
  if (!whole) found.files.push_back({archive, reg::Outcome::Damaged, "не читается: " + plat::lastError().message});
  return found;
}

std::vector<Found> copiesOn(TBackFrm& w, plat::TDateTime month, const std::string& root, const reg::Medium& medium) {
  std::vector<Found> found;
  for (const bool results : {true, false}) {
    auto keep = [&found](std::optional<Found> copy) {
      if (copy) found.push_back(std::move(*copy));
    };
    // Places on other drives are passed over, since the medium given is the one in this root's
    // drive.
    if (w.SaveEnabled && rootOf(w.SaveDir) == root)
      keep(folderOn(month, results, w.SaveDir + MonthFolder(results, month), medium));
    if (rootOf(w.ZipDir) == root) {
      // The archive may lie under its relative path or directly in ZipDir by its bare name; both
      // are tried, and each one found makes a copy of its own.
      keep(archiveOn(month, results, w.ZipDir + archives::archiveRelativePath(month, results), medium));
      keep(archiveOn(month, results, w.ZipDir + archives::archiveName(month, results), medium));
    }
  }
  return found;
}

// The roots of the save and ZIP folders' drives whose disks are changed, each once.
std::vector<std::string> changedRoots(const TBackFrm& w) {
  std::vector<std::string> roots;
  for (const std::string& place : {w.SaveEnabled ? w.SaveDir : std::string(), w.ZipDir}) {
    if (place.empty()) continue;
    const std::string root = rootOf(place);
    if (!mediumIsChanged(root)) continue;
    bool known = false;
    for (const auto& r : roots) known = known || r == root;
    if (!known) roots.push_back(root);
  }
  return roots;
}

}  // namespace

bool unknownMediaPossible(const TBackFrm& w) { return !changedRoots(w).empty(); }

UnknownMediaFindings checkUnknownMedia(TBackFrm& w, plat::TDateTime month) {
  const std::vector<std::string> roots = changedRoots(w);
  UnknownMediaFindings findings;
  std::string& text = findings.text;
  for (const std::string& root : roots) {
    const auto medium =
        requestAnyMedium(w, root, "Вставьте в дисковод " + root.substr(0, 1) + " диск, которого нет в реестре");
    // Cancel skips this drive only; the next root is still asked for.
    if (!medium) continue;
    const std::vector<Found> found = copiesOn(w, month, root, *medium);
    if (!text.empty()) text += "\r";
    const std::string where = checktexts::diskWhere(*medium) + " в дисководе " + root.substr(0, 1);
    if (found.empty()) {
      text += "На " + where + " копий за " + plat::formatDateTime("mmmm-yyyy", month) + " нет.";
      continue;
    }
    text += "Копии на " + where + " проверены и записаны в реестр:";
    for (const Found& copy : found) {
      // A temporary record with id 0 and no skipped volumes, so that the outcome and the wording
      // come from the same code as for registered copies.
      CopyCheck check{reg::CopyRecord{0, copy.copy, std::nullopt, std::nullopt, std::nullopt}, {{*medium, copy.files}}, {}};
      if (check.outcome() != reg::Outcome::Intact) findings.wrong = true;
      text += "\r" + checktexts::findings({check});
      // Damaged copies are registered too, with their outcome. The check bears the copy's own
      // verifiedAt, so both carry the same time.
      w.CopyRegister().addCheckedCopy(copy.copy, reg::CheckFacts{0, *medium, copy.copy.verifiedAt, check.outcome(), copy.files});
    }
  }
  return findings;
}
