#include "commands/register/DeletionRecord.h"

#include "app/frmBack.h"
#include "commands/register/ArchiveVouchers.h"
#include "commands/register/RegisterSession.h"
#include "commands/register/VerifiedCopies.h"
#include "monthdata/CheckedFiles.h"
#include "monthdata/MonthPaths.h"
#include "platform/Ports.h"
#include "platform/WinPath.h"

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
  for (size_t i = 0; i < paths_.size(); ++i)
    if (!plat::fs().identify(paths_[i])) gone.files.push_back(facts_.files[i]);
  if (!gone.files.empty()) w_.CopyRegister().addDeletion(std::move(gone));
}
