#include "commands/register/DeletionRecord.h"

#include "app/frmBack.h"
#include "commands/register/ArchiveVouchers.h"
#include "commands/register/RegisterSession.h"
#include "commands/register/VerifiedCopies.h"
#include "monthdata/CheckedFiles.h"
#include "monthdata/MonthPaths.h"
#include "platform/Ports.h"
#include "platform/WinPath.h"

namespace {

// The register's copies that are the archive at `path` itself (recorded
// where it was packed): they go with it.
std::vector<int64_t> copiesAt(reg::Register& known, reg::MonthKey month, reg::Group group, const std::string& path) {
  std::vector<int64_t> ids;
  auto copies = known.copiesOf(month);
  if (!copies.ok()) return ids;
  for (const reg::CopyRecord& copy : *copies)
    if (copy.facts.kind == reg::CopyKind::MonthArchive && copy.facts.group == group && !copy.removedAt &&
        copy.facts.volumes.size() == 1 && plat::sameText(copy.facts.volumes[0].path, path))
      ids.push_back(copy.id);
  return ids;
}

}  // namespace

DeletionRecord::DeletionRecord(TBackFrm& w, bool results, std::string command, const CheckedFiles& checked, Of what)
    : w_(w) {
  facts_.month = copyfacts::monthKey(w.WorkMonth);
  facts_.group = copyfacts::groupOf(results);
  facts_.command = std::move(command);
  reg::Register* known = w.CopyRegister().get();
  // Named as the copies name them: from the month folder on; an archive
  // from the folder it was made in.
  const std::string base = what == Of::MonthArchive ? w.ZipIntermediateDir : RootDir + MonthFolder(results, w.WorkMonth);
  for (const plat::CheckedEntry& entry : checked.entries) {
    if (entry.identity.folder || entry.identity.link) continue;
    reg::DeletedFile file;
    file.file.name = !base.empty() && entry.path.rfind(base, 0) == 0 ? entry.path.substr(base.size())
                                                                     : plat::extractFileName(entry.path);
    file.file.size = entry.identity.size;
    file.file.dosTime = plat::fs().fileAge(entry.path);
    // Only a mark that holds says which content the copies must hold; an
    // unmarked file goes with no copy vouching for it.
    if (entry.marked) file.file.digest = plat::fs().savedDigest(entry.path);
    if (known && what == Of::MonthArchive) {
      // Its entries say what it held, marked or not.
      file.vouchingCopies = ArchiveVouchers(w, *known, results, entry.path);
      for (int64_t id : copiesAt(*known, facts_.month, facts_.group, entry.path)) removable_.emplace_back(paths_.size(), id);
    } else if (known && file.file.digest) {
      auto vouching = known->copiesHolding(facts_.month, facts_.group, file.file);
      if (vouching.ok()) file.vouchingCopies = std::move(*vouching);
    }
    facts_.files.push_back(std::move(file));
    paths_.push_back(entry.path);
  }
}

void DeletionRecord::recordGone() {
  reg::DeletionFacts gone = facts_;
  gone.files.clear();
  gone.deletedAt = reg::secondsOf(plat::clock().now());
  std::vector<bool> went(paths_.size());
  for (size_t i = 0; i < paths_.size(); ++i) {
    went[i] = !plat::fs().identify(paths_[i]);
    if (went[i]) gone.files.push_back(facts_.files[i]);
  }
  for (const auto& [file, copy] : removable_)
    if (went[file]) gone.removedCopies.push_back(copy);
  if (!gone.files.empty()) w_.CopyRegister().addDeletion(std::move(gone));
}
