#include "commands/check/MarkWithdrawal.h"

#include <algorithm>
#include <optional>

#include "app/frmBack.h"
#include "commands/archive/MonthArchives.h"
#include "commands/register/ArchiveVouchers.h"
#include "commands/register/RegisterSession.h"
#include "commands/register/VerifiedCopies.h"
#include "monthdata/MonthPaths.h"
#include "platform/Ports.h"

namespace {

// The station file as its mark tells it, when the mark holds by time and
// size and the copy's fact is that very file (by digest, else by CRC-32).
std::optional<reg::FileFact> vouchedFile(const std::string& path, const reg::FileFact& fact) {
  const uint32_t attr = plat::fs().getAttributes(path);
  if (attr == plat::INVALID_FILE_ATTRIBUTES || (attr & plat::FILE_ATTRIBUTE_ARCHIVE) != 0) return std::nullopt;
  const auto digest = plat::fs().savedDigest(path);
  if (!digest || plat::fs().fileSize(path) != fact.size) return std::nullopt;
  reg::FileFact file{fact.name, fact.size, plat::fs().fileAge(path), fact.crc32, digest};
  if (fact.digest) return *fact.digest == *digest ? std::optional(file) : std::nullopt;
  const auto read = plat::fs().readBack(path);
  if (!read || read->crc32 != fact.crc32) return std::nullopt;
  return file;
}

// The copy's files the check found wanting: those it names, or every one
// when it could tell only of the copy as a whole (a set's volume, an
// archive that cannot be read).
std::vector<const reg::FileFact*> failedFiles(const CopyCheck& check) {
  std::vector<const reg::FileFact*> failed, all;
  for (const reg::FileFact& fact : check.copy.facts.files) all.push_back(&fact);
  for (const reg::Outcome outcome : {reg::Outcome::Damaged, reg::Outcome::Missing})
    for (const std::string& name : check.named(outcome)) {
      const auto fact = std::find_if(all.begin(), all.end(), [&](const reg::FileFact* f) { return f->name == name; });
      if (fact == all.end()) return all;
      failed.push_back(*fact);
    }
  return failed;
}

bool withdraw(TBackFrm& w, const std::string& path) {
  const uint32_t attr = plat::fs().getAttributes(path);
  if (plat::fs().setAttributes(path, (attr & ~plat::FILE_ATTRIBUTE_NORMAL) | plat::FILE_ATTRIBUTE_ARCHIVE)) return true;
  w.CommandFailed = true;
  return false;
}

// The month's intermediate archive of the copy's half, when the copy was
// one it was carried on to and no other such copy still holds its entries:
// the archive is the station file that copy vouched for.
std::optional<std::string> unvouchedArchive(TBackFrm& w, plat::TDateTime month, const CopyCheck& check) {
  const reg::CopyKind kind = check.copy.facts.kind;
  if (w.ZipIntermediateDir.empty() || (kind != reg::CopyKind::ArchiveCopy && kind != reg::CopyKind::VolumeSet))
    return std::nullopt;
  const bool results = check.copy.facts.group == reg::Group::Results;
  const std::string path = w.ZipIntermediateDir + archives::archiveRelativePath(month, results);
  if (!plat::fs().savedMarkHolds(path)) return std::nullopt;
  if (reg::Register* known = w.CopyRegister().get())
    if (!ArchiveVouchers(w, *known, results, path).empty()) return std::nullopt;
  return path;
}

}  // namespace

std::vector<std::string> withdrawMarks(TBackFrm& w, plat::TDateTime month, const std::vector<CopyCheck>& checks) {
  std::vector<std::string> withdrawn;
  const reg::MonthKey key = copyfacts::monthKey(month);
  for (const CopyCheck& check : checks) {
    if (!check.decided() || check.outcome() == reg::Outcome::Intact) continue;
    const bool results = check.copy.facts.group == reg::Group::Results;
    const std::string folder = MonthFolder(results, month);
    for (const reg::FileFact* failed : failedFiles(check)) {
      const reg::FileFact& fact = *failed;
      const std::string name = folder + fact.name;
      if (std::find(withdrawn.begin(), withdrawn.end(), name) != withdrawn.end()) continue;
      const std::string path = RootDir + name;
      const auto file = vouchedFile(path, fact);
      if (!file) continue;
      if (reg::Register* known = w.CopyRegister().get()) {
        const auto others = known->copiesHolding(key, check.copy.facts.group, *file);
        if (others.ok() && !others->empty()) continue;
      }
      if (withdraw(w, path)) withdrawn.push_back(name);
    }
    if (const auto archive = unvouchedArchive(w, month, check)) {
      const std::string name = archive->rfind(RootDir, 0) == 0 ? archive->substr(RootDir.size()) : *archive;
      if (std::find(withdrawn.begin(), withdrawn.end(), name) == withdrawn.end() && withdraw(w, *archive))
        withdrawn.push_back(name);
    }
  }
  return withdrawn;
}
