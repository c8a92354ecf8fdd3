/*
 * Settles with the operator where one group of a month is restored from. chooseSource has offered
 * filter the register's copies and asks about each one left. When no copy is taken, it asks for a
 * path, which pointedAt turns into a source, tied to a register copy where one matches. Nothing
 * here sorts: "newest first" holds only if the caller passes the copies in that order.
 */
#include "commands/restore/RestoreSource.h"

#include "app/frmBack.h"
#include "commands/archive/MonthArchives.h"
#include "commands/check/CheckTexts.h"
#include "commands/check/MediumRequest.h"
#include "commands/register/VerifiedCopies.h"
#include "commands/restore/RestoreTexts.h"
#include "monthdata/MonthPaths.h"
#include "platform/Ports.h"
#include "platform/WinPath.h"
#include "zip/DriveUtils.h"

namespace {

// Keeps the trailing backslash: "D:\2003\a.zip" gives "D:\", while a bare "D:" would mean the
// current folder of that drive.
std::string rootOf(const std::string& path) { return plat::includeTrailingBackslash(plat::extractFileDrive(path)); }

// The volume a restore starts from: a set's last (its catalogue), else the one.
const reg::Volume& firstNeeded(const reg::CopyRecord& copy) {
  // The list must not be empty, as front() is read unchecked; offered and pointedAt skip copies
  // without volumes for this reason. Volumes may come in any order: numbers 1, 3, 2 yield volume
  // 3. The reference points into the copy.
  const reg::Volume* last = &copy.facts.volumes.front();
  for (const reg::Volume& v : copy.facts.volumes)
    if (v.number > last->number) last = &v;
  return *last;
}

std::string neededFrom(const reg::CopyRecord& copy, const reg::Volume& volume) {
  std::string text = checktexts::volumeHolds(copy, volume);
  if (copy.facts.kind == reg::CopyKind::VolumeSet && copy.facts.volumes.size() > 1)
    text += " (оглавление архива; остальные тома будут запрошены по номерам)";
  return text;
}

// The copies to offer, newest first: written over by a newer copy at the
// same place, or found wanting by their last check, they are not offered
// (the latter named).
std::vector<const reg::CopyRecord*> offered(const std::vector<reg::CopyRecord>& copies, reg::Group group,
                                            std::vector<std::string>& notOffered) {
  std::vector<const reg::CopyRecord*> listed, offer;
  for (const reg::CopyRecord& copy : copies) {
    if (copy.facts.group != group || copy.facts.volumes.empty()) continue;
    bool over = false;
    // The copy is compared with the newer ones already listed, damaged ones included: a damaged
    // newer copy still hides an older one at the same place, whose files it has replaced. The
    // pointers returned point into the caller's vector, which must outlive them.
    for (const reg::CopyRecord* newer : listed) over = over || copyfacts::samePlace(newer->facts, copy.facts);
    listed.push_back(&copy);
    if (over) continue;
    if (copy.damaged())
      notOffered.push_back(checktexts::copyName(copy));
    else
      offer.push_back(&copy);
  }
  return offer;
}

// A path the operator gave: a folder, or an archive; matched with the
// register's copy of the same place when there is one.
RestoreSource pointedAt(const std::string& path, bool folder, reg::Group group,
                        const std::vector<reg::CopyRecord>& copies) {
  RestoreSource source;
  source.path = folder ? plat::includeTrailingBackslash(path) : path;
  source.medium = copyfacts::mediumOf(path);
  // A first guess at the kind, in this order: folder, numbered volume, then by the drive it lies
  // on. A register match below replaces it.
  if (folder)
    source.kind = reg::CopyKind::SavedFolder;
  else if (SpanDiskNumber(path) > 0)
    source.kind = reg::CopyKind::VolumeSet;
  else
    source.kind = mediumIsChanged(rootOf(path)) ? reg::CopyKind::ArchiveCopy : reg::CopyKind::MonthArchive;
  for (const reg::CopyRecord& copy : copies) {
    // A path to a copy found damaged can still be restored from, but as a source the register does
    // not know: its copy stays empty.
    if (copy.facts.group != group || copy.facts.volumes.empty() || copy.damaged()) continue;
    const reg::Volume& volume = firstNeeded(copy);
    // Both paths get a trailing backslash so that folders compare equal however they were written.
    // The medium must agree too, since the same path can exist on several disks.
    if (plat::sameText(plat::includeTrailingBackslash(volume.path), plat::includeTrailingBackslash(source.path)) &&
        sameMedium(volume.medium, source.medium)) {
      source.kind = copy.facts.kind;
      source.copy = copy;
      break;
    }
  }
  return source;
}

std::string guessedPath(const TBackFrm& w, plat::TDateTime month, reg::Group group) {
  // The archive's path when an archive folder is set, else the month's save folder; only a
  // starting value for the operator to edit.
  const bool results = group == reg::Group::Results;
  if (!w.ZipDir.empty()) return w.ZipDir + archives::archiveName(month, results);
  return w.SaveDir + MonthFolder(results, month);
}

}  // namespace

SourceChoice chooseSource(TBackFrm& w, plat::TDateTime month, reg::Group group,
                          const std::vector<reg::CopyRecord>& copies) {
  std::vector<std::string> notOffered;
  const std::vector<const reg::CopyRecord*> offer = offered(copies, group, notOffered);
  for (size_t i = 0; i < offer.size(); ++i) {
    const reg::CopyRecord& copy = *offer[i];
    // Copies found damaged are named in the first question only, not repeated with each next copy.
    const int answer = w.AskAndLog(restoretexts::offerCopy(group, month, copy, i + 1, offer.size(),
                                                           i == 0 ? notOffered : std::vector<std::string>{}),
                                   restoretexts::kCaption, plat::MB_YESNOCANCEL | plat::MB_ICONQUESTION);
    if (answer == plat::IDNO) continue;
    // Any answer but Yes and No ends the whole restore, not just this group.
    if (answer != plat::IDYES) return {std::nullopt, true};
    const reg::Volume& volume = firstNeeded(copy);
    const std::string root = rootOf(volume.path);
    // A disk not at hand: the next copy is offered.
    if (mediumIsChanged(root) &&
        !requestMedium(w, volume.medium, root, neededFrom(copy, volume), restoretexts::kCaption))
      continue;
    RestoreSource source;
    source.kind = copy.facts.kind;
    source.copy = copy;
    source.path = volume.path;
    // On a changeable drive the medium recorded is the one actually in the drive; the register's
    // entry serves when that cannot be read.
    source.medium = mediumIsChanged(root) ? mediumInDrive(root).value_or(volume.medium) : volume.medium;
    return {source, false};
  }

  // With at least one copy offered, the damaged ones were already named in its question.
  if (offer.empty() && !notOffered.empty())
    w.AskAndLog(restoretexts::noneOffered(group, month, notOffered), restoretexts::kCaption, plat::MB_ICONWARNING);

  std::string typed = guessedPath(w, month, group);
  std::string prompt = restoretexts::askSourcePath(group, month);
  for (;;) {
    // Cancel here leaves the source empty and cancelled false, so only this group is skipped. The
    // entry is kept outside the loop, so a retry starts from the last path typed.
    if (!plat::ui().inputQuery(restoretexts::kCaption, prompt, typed)) return {};
    const std::string path = plat::fs().expandFileName(typed);
    const bool folder = plat::fs().directoryExists(path);
    if (folder || plat::fs().fileExists(path)) return {pointedAt(path, folder, group, copies), false};
    if (w.AskAndLog(restoretexts::sourceNotFound(path), restoretexts::kCaption,
                    plat::MB_OKCANCEL | plat::MB_ICONWARNING) != plat::IDOK)
      return {};
  }
}
