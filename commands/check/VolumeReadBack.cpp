/*
 * Compares one recorded volume of a copy with what its medium holds now and returns the result as
 * findings. The copy's kind picks the way: a saved folder is checked file by file, an archive
 * first as a whole and by its entries only if its bytes do not match, a set's volume by its bytes
 * alone. Failures come back as findings too, so the caller must see to it that the right disk is
 * in the drive first; otherwise the files show as missing.
 */
#include "commands/check/VolumeReadBack.h"

#include <optional>

#include "platform/Ports.h"
#include "platform/WinPath.h"
#include "zip/ZipReadBack.h"

namespace {

constexpr const char* kNotThere = "нет на диске";
constexpr const char* kDiffers = "содержимое не совпадает с записанным";

reg::CheckedFile found(std::string name, reg::Outcome outcome, std::string detail = {}) {
  return reg::CheckedFile{std::move(name), outcome, std::move(detail)};
}

// To be called straight after the failed read, before another platform call can replace the last
// error.
std::string unreadable() { return "не читается: " + plat::lastError().message; }

std::vector<reg::CheckedFile> folderBack(const reg::CopyRecord& copy, const std::string& folder) {
  std::vector<reg::CheckedFile> files;
  // Only recorded files are looked at; others that lie in the folder by now do not affect the
  // result.
  for (const reg::FileFact& fact : copy.facts.files) {
    const std::string path = folder + fact.name;
    if (!plat::fs().fileExists(path)) {
      files.push_back(found(fact.name, reg::Outcome::Missing, kNotThere));
      continue;
    }
    const auto back = plat::fs().readBack(path);
    if (!back)
      files.push_back(found(fact.name, reg::Outcome::Damaged, unreadable()));
    else if (back->size != fact.size || back->crc32 != fact.crc32)
      files.push_back(found(fact.name, reg::Outcome::Damaged, kDiffers));
    else
      files.push_back(found(fact.name, reg::Outcome::Intact));
  }
  return files;
}

bool asRecorded(const plat::ContentEvidence& back, const reg::Volume& volume) {
  // A volume recorded without size or CRC-32 never matches; an archive then goes on to the check
  // of its entries.
  return volume.size && volume.crc32 && back.size == *volume.size && back.crc32 == *volume.crc32;
}

// The archive differs from the bytes recorded: each of the copy's files
// looked up among its entries, every entry inflated; the archive itself
// named damaged when no file is.
std::vector<reg::CheckedFile> entriesBack(const reg::CopyRecord& copy, const std::string& path,
                                          const std::string& monthFolder) {
  const std::string archive = plat::extractFileName(path);
  const TArchiveReadBack back = ReadBackArchive(path);
  if (!back.Readable) return {found(archive, reg::Outcome::Damaged, "архив не читается")};
  if (copy.facts.files.empty())
    return {found(archive, reg::Outcome::Damaged, "размер или CRC-32 архива не совпадает с записанным")};
  std::vector<reg::CheckedFile> files;
  for (const reg::FileFact& fact : copy.facts.files) {
    const std::string entry = monthFolder + fact.name;
    const TReadBackEntry* intact = back.intactEntry(entry);
    if (intact && intact->Size == fact.size && intact->Crc32 == fact.crc32) {
      files.push_back(found(fact.name, reg::Outcome::Intact));
      continue;
    }
    // Tells three cases apart: an intact entry with another size or CRC-32 has changed content,
    // one listed but not intact is damaged, and a name not listed at all is missing from the
    // archive.
    bool listed = intact != nullptr;
    for (const TReadBackEntry& e : back.Entries) listed = listed || e.FileName == entry;
    files.push_back(listed ? found(fact.name, reg::Outcome::Damaged, intact ? kDiffers : "запись архива повреждена")
                           : found(fact.name, reg::Outcome::Missing, "нет в архиве"));
  }
  // Every file intact, yet not the bytes that were verified: the files can
  // be had from it, but it is no longer a copy of the archive.
  bool allIntact = true;
  for (const reg::CheckedFile& f : files) allIntact = allIntact && f.outcome == reg::Outcome::Intact;
  // This finding makes the whole copy Damaged although its files are fine. A name that is not
  // among the copy's file facts also makes failedFiles take every file of the copy as failed.
  if (allIntact) files.push_back(found(archive, reg::Outcome::Damaged, "архив изменён, его файлы целы"));
  return files;
}

std::vector<reg::CheckedFile> archiveBack(const reg::CopyRecord& copy, const reg::Volume& volume,
                                          const std::string& monthFolder) {
  const std::string archive = plat::extractFileName(volume.path);
  if (!plat::fs().fileExists(volume.path)) return {found(archive, reg::Outcome::Missing, kNotThere)};
  const auto back = plat::fs().readBack(volume.path);
  // A matching size and CRC-32 of the whole archive vouch for all its recorded files without
  // inflating one.
  if (back && asRecorded(*back, volume)) {
    std::vector<reg::CheckedFile> files;
    for (const reg::FileFact& fact : copy.facts.files) files.push_back(found(fact.name, reg::Outcome::Intact));
    // A copy recorded without files still gets one finding, on the archive itself.
    if (files.empty()) files.push_back(found(archive, reg::Outcome::Intact));
    return files;
  }
  return entriesBack(copy, volume.path, monthFolder);
}

reg::CheckedFile setVolumeBack(const reg::CopyRecord& copy, const reg::Volume& volume) {
  const std::string name = setVolumeName(copy, volume);
  if (!plat::fs().fileExists(volume.path)) return found(name, reg::Outcome::Missing, kNotThere);
  const auto back = plat::fs().readBack(volume.path);
  if (!back) return found(name, reg::Outcome::Damaged, unreadable());
  if (!asRecorded(*back, volume))
    return found(name, reg::Outcome::Damaged, "размер или CRC-32 тома не совпадает с записанным");
  return found(name, reg::Outcome::Intact);
}

}  // namespace

std::string setVolumeName(const reg::CopyRecord& copy, const reg::Volume& volume) {
  const std::string archive = plat::extractFileName(volume.path);
  // A set recorded with one volume goes by the archive's bare name; with two or more, volume 2
  // gets ", том 2" after it.
  if (copy.facts.volumes.size() < 2) return archive;
  return archive + ", том " + std::to_string(volume.number);
}

std::vector<reg::CheckedFile> readVolumeBack(const reg::CopyRecord& copy, const reg::Volume& volume,
                                             const std::string& monthFolder) {
  switch (copy.facts.kind) {
    // File names are appended directly to the folder, so it has to end in a backslash.
    case reg::CopyKind::SavedFolder: return folderBack(copy, plat::includeTrailingBackslash(volume.path));
    case reg::CopyKind::MonthArchive:
    case reg::CopyKind::ArchiveCopy: return archiveBack(copy, volume, monthFolder);
    case reg::CopyKind::VolumeSet: return {setVolumeBack(copy, volume)};
  }
  return {};
}
