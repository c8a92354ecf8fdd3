/*
 * Builds the register's records from what the commands have at hand. A new copy starts in
 * verifiedNow with month, group, kind and time; its files then come from a verification's list or
 * from an archive's catalogue, and its volumes from the file read back and the drive it lies on.
 */
#include "commands/register/VerifiedCopies.h"

#include "platform/DateTime.h"
#include "platform/Ports.h"
#include "platform/WinPath.h"
#include "zip/Zip.h"

namespace copyfacts {

// March 2024 is formatted as "202403" and becomes the number 202403, so keys sort by date.
reg::MonthKey monthKey(plat::TDateTime month) { return std::stoi(plat::formatDateTime("yyyymm", month)); }

reg::Medium mediumOf(const std::string& path) {
  const std::string root = plat::includeTrailingBackslash(plat::extractFileDrive(path));
  return reg::Medium{plat::volumes().volumeLabel(root).value_or(""), plat::volumes().volumeSerial(root)};
}

reg::CopyFacts verifiedNow(plat::TDateTime month, bool results, reg::CopyKind kind) {
  reg::CopyFacts facts;
  facts.month = monthKey(month);
  facts.group = groupOf(results);
  facts.kind = kind;
  facts.verifiedAt = reg::secondsOf(plat::clock().now());
  return facts;
}

// Volumes are compared by position, so the same disks listed in another order are another place.
// The month takes no part in the comparison.
bool samePlace(const reg::CopyFacts& a, const reg::CopyFacts& b) {
  if (a.group != b.group || a.kind != b.kind || a.volumes.size() != b.volumes.size()) return false;
  for (size_t i = 0; i < a.volumes.size(); ++i)
    if (!(a.volumes[i].medium == b.volumes[i].medium) || !plat::sameText(a.volumes[i].path, b.volumes[i].path))
      return false;
  return true;
}

std::vector<reg::FileFact> filesOf(const std::vector<VerifiedFile>& verified) {
  std::vector<reg::FileFact> files;
  files.reserve(verified.size());
  for (const VerifiedFile& f : verified) files.push_back({f.Name, f.Size, f.Time, f.Crc32, f.Digest});
  return files;
}

std::vector<reg::FileFact> entriesOf(const TZip& zip, const std::string& monthFolder) {
  std::vector<reg::FileFact> files;
  for (const TFileInfo& entry : zip.Entries) {
    // The size test drops the folder's own entry, which would leave an empty name.
    if (entry.FileName.size() <= monthFolder.size() || !plat::sameText(entry.FileName.substr(0, monthFolder.size()), monthFolder))
      continue;
    const std::string name = entry.FileName.substr(monthFolder.size());
    // A backslash left in the name means a deeper folder, whose files are not the month's own.
    if (name.find('\\') != std::string::npos) continue;
    const auto& h = entry.Header;
    // The DOS date goes into the high 16 bits and the time into the low: 0x5862 and 0x6000 give
    // 0x58626000. The digest stays empty, as the catalogue offers only a CRC-32.
    files.push_back({name, int64_t{h.UncompressedSize}, static_cast<int32_t>((uint32_t{h.ModDate} << 16) | h.ModTime),
                     h.Crc32, std::nullopt});
  }
  return files;
}

std::optional<reg::Volume> fileVolume(const std::string& path) {
  const auto bytes = plat::fs().readBack(path);
  if (!bytes) return std::nullopt;
  return reg::Volume{1, mediumOf(path), path, bytes->size, bytes->crc32};
}

}  // namespace copyfacts
