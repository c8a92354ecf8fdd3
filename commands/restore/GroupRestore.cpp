#include "commands/restore/GroupRestore.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "monthdata/MonthPaths.h"
#include "platform/Ports.h"
#include "platform/WinPath.h"
#include "zip/FileCopyFiller.h"
#include "zip/VerifiedPlacement.h"
#include "zip/Zip.h"

namespace {

constexpr const char* kNotThere = "нет на диске";
constexpr const char* kNotInArchive = "нет в архиве";
constexpr const char* kNotAsRegistered = "запись архива не совпадает с копией, записанной в реестр";
constexpr const char* kCopyDiffers =
    "файл копии не совпадает с записанным в реестр: копия повреждена или файл записан с ошибкой";
constexpr const char* kWrittenDiffers = "записанный файл, прочитанный с диска, не совпадает с копией";

reg::RestoreOutcome outcomeOf(TExtractOutcome outcome) {
  switch (outcome) {
    case TExtractOutcome::Restored: return reg::RestoreOutcome::Restored;
    case TExtractOutcome::Identical: return reg::RestoreOutcome::Identical;
    case TExtractOutcome::Kept: return reg::RestoreOutcome::Kept;
    case TExtractOutcome::Failed: break;
  }
  return reg::RestoreOutcome::Failed;
}

RestoredPlace failedPlace(const reg::FileFact& fact, const std::string& path, const std::string& why) {
  return {reg::RestoredFile{fact, reg::RestoreOutcome::Failed, why, {}}, path};
}

RestoredPlace placed(const reg::FileFact& fact, const TPlacement& placement, const std::string& path) {
  RestoredPlace place{reg::RestoredFile{fact, outcomeOf(placement.Outcome), placement.Reason, {}}, placement.Path};
  if (placement.Outcome == TExtractOutcome::Restored && !plat::sameText(placement.Path, path))
    place.fact.placedAs = plat::extractFileName(placement.Path);
  return place;
}

const reg::FileFact* factNamed(const std::vector<reg::FileFact>& facts, const std::string& name) {
  for (const reg::FileFact& f : facts)
    if (f.name == name) return &f;
  return nullptr;
}

// The names a folder holds, upper-cased: one scan of it, where a look per
// name would cost the Windows layer a scan for each name not there.
std::set<std::string> namesIn(const std::string& folder) {
  std::set<std::string> names;
  for (const plat::FindData& f : plat::fs().findFiles(folder + "*", plat::faArchive))
    names.insert(plat::upperLatin(f.name));
  return names;
}

// A saved folder's files placed a batch at a time. A file the register
// recorded is checked against its record; one of a folder it did not know
// is checked against the sum taken as it was copied (one read of the
// source), except where a file is already in its place: that one's sum is
// needed first, to leave an identical file untouched.
GroupRestore fromFolder(const RestoreSource& source, const std::string& target, const TExistingPolicy& onExisting,
                        const TExtractProgress& progress) {
  GroupRestore restore;
  TPlacementFolders folders;
  auto& fs = plat::fs();
  const std::set<std::string> there = namesIn(target);
  struct Source {
    reg::FileFact fact;
    bool learn = false;  // its sum is taken as it is copied
  };
  std::vector<Source> sources;
  if (source.copy) {
    for (const reg::FileFact& fact : source.copy->facts.files) sources.push_back({fact, false});
  } else {
    for (const plat::FindData& f : fs.findFiles(source.path + "*", plat::faArchive)) {
      Source file{{f.name, static_cast<int64_t>(f.size), f.time, 0, std::nullopt}, true};
      if (there.count(plat::upperLatin(f.name))) {
        const auto back = fs.readBack(source.path + f.name);
        if (!back) {
          restore.files.push_back(failedPlace(file.fact, target + f.name, "не читается: " + plat::lastError().message));
          continue;
        }
        file.fact.size = back->size;
        file.fact.crc32 = back->crc32;
        file.learn = false;
      }
      sources.push_back(file);
    }
  }

  TVerifiedPlacer placer(onExisting, folders);
  std::vector<size_t> notReached;  // placed files a cancel left unplaced
  bool cancelled = false;
  int64_t done = 0, total = 0;
  for (const Source& from : sources) total += from.fact.size;
  for (const Source& from : sources) {
    if (progress && !progress(from.fact.name, done, total)) {
      cancelled = true;
      break;
    }
    done += from.fact.size;
    const reg::FileFact& fact = from.fact;
    const std::string path = source.path + fact.name;
    const std::string to = target + fact.name;
    const std::vector<plat::FindData> found = fs.findFiles(path, plat::faArchive);
    if (found.empty()) {
      restore.files.push_back(failedPlace(fact, to, kNotThere));
      continue;
    }
    TPlacedFile file;
    file.Path = to;
    file.Name = fact.name;
    file.Size = from.learn ? static_cast<int64_t>(found.front().size) : fact.size;
    file.Crc32 = fact.crc32;
    file.DosTime = found.front().time;
    file.UnixTime = found.front().unixTime;  // the copy kept the file's own time, before 1980 too
    file.DiffersText = source.copy ? kCopyDiffers : kWrittenDiffers;
    const size_t at = restore.files.size();
    restore.files.push_back(failedPlace(fact, to, {}));  // its place in the order, until its batch settles
    const auto learnt = std::make_shared<std::optional<uint32_t>>();
    const auto settled = [&restore, &notReached, at, fact, to, learnt, size = file.Size](const TPlacement& p) {
      if (p.Cancelled) {
        notReached.push_back(at);
        return;
      }
      reg::FileFact read = fact;
      if (*learnt) {
        read.size = size;
        read.crc32 = **learnt;
      }
      restore.files[at] = placed(read, p, to);
    };
    if (!placer.Add(file, CopyFileFiller(path, from.learn ? learnt.get() : nullptr), settled)) {
      cancelled = true;
      break;
    }
  }
  // What was written before a cancel is whole: it is checked and put in place.
  if (!placer.Settle()) cancelled = true;
  restore.cancelled = cancelled;
  std::sort(notReached.begin(), notReached.end());
  for (auto at = notReached.rbegin(); at != notReached.rend(); ++at)
    restore.files.erase(restore.files.begin() + static_cast<std::ptrdiff_t>(*at));
  return restore;
}

GroupRestore fromArchive(plat::TDateTime month, bool results, const RestoreSource& source, const std::string& root,
                         const TExistingPolicy& onExisting, const TExtractProgress& progress) {
  GroupRestore restore;
  const std::string folder = MonthFolder(results, month);
  const std::string target = root + folder;
  const std::vector<reg::FileFact> registered = source.copy ? source.copy->facts.files : std::vector<reg::FileFact>{};
  try {
    TZip zip;
    zip.OpenExistingArchive(source.path);
    // The month's files: entries right below its folder.
    auto nameOf = [&](const TFileInfo& info) -> std::string {
      const std::string& entry = info.FileName;
      if (entry.size() <= folder.size() || !plat::sameText(entry.substr(0, folder.size()), folder)) return {};
      const std::string name = entry.substr(folder.size());
      return name.find('\\') == std::string::npos ? name : std::string();
    };
    std::set<std::string> listed;
    TExtractOptions options;
    options.OnExisting = onExisting;
    options.Progress = progress;
    options.Select = [&](const TFileInfo& info) {
      const std::string name = nameOf(info);
      if (name.empty()) return false;
      listed.insert(name);
      // An entry that is not the file the register recorded is never put in place.
      const reg::FileFact* fact = factNamed(registered, name);
      if (fact && (fact->size != static_cast<int64_t>(info.Header.UncompressedSize) || fact->crc32 != info.Header.Crc32)) {
        restore.files.push_back(failedPlace(*fact, target + name, kNotAsRegistered));
        return false;
      }
      return true;
    };
    const TExtractResult result = ExtractArchive(zip, root, options);
    restore.cancelled = result.Cancelled;
    for (const TExtractedEntry& entry : result.Entries) {
      const std::string name = entry.FileName.substr(folder.size());
      const reg::FileFact* known = factNamed(registered, name);
      reg::FileFact fact{name, entry.Size, entry.DosTime, entry.Crc32, known ? known->digest : std::nullopt};
      TPlacement placement;
      placement.Outcome = entry.Outcome;
      placement.Reason = entry.Reason;
      placement.Path = entry.Path.empty() ? target + name : entry.Path;
      restore.files.push_back(placed(fact, placement, target + name));
    }
    // What the register recorded and the archive no longer lists.
    for (const reg::FileFact& fact : registered)
      if (!listed.count(fact.name)) restore.files.push_back(failedPlace(fact, target + fact.name, kNotInArchive));
  } catch (const std::exception& e) {
    restore.unreadable = e.what();
  }
  return restore;
}

}  // namespace

GroupRestore restoreGroup(plat::TDateTime month, reg::Group group, const RestoreSource& source,
                          const std::string& root, const TExistingPolicy& onExisting,
                          const TExtractProgress& progress) {
  const bool results = group == reg::Group::Results;
  if (source.kind == reg::CopyKind::SavedFolder)
    return fromFolder(source, root + MonthFolder(results, month), onExisting, progress);
  return fromArchive(month, results, source, root, onExisting, progress);
}
