#include "commands/restore/GroupRestore.h"

#include <algorithm>
#include <set>
#include <vector>

#include "monthdata/MonthPaths.h"
#include "platform/Ports.h"
#include "platform/WinPath.h"
#include "zip/VerifiedPlacement.h"
#include "zip/Zip.h"
#include "zip/ZipFiles.h"

namespace {

constexpr const char* kNotThere = "нет на диске";
constexpr const char* kNotInArchive = "нет в архиве";
constexpr const char* kNotAsRegistered = "запись архива не совпадает с копией, записанной в реестр";
constexpr const char* kCopyDiffers =
    "файл копии не совпадает с записанным в реестр: копия повреждена или файл записан с ошибкой";
constexpr const char* kWrittenDiffers = "записанный файл, прочитанный с диска, не совпадает с копией";
constexpr int64_t kChunk = 1 << 16;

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

// The bytes of a file on the source copied into the file aside.
TFilled copied(const std::string& from, plat::File& aside) {
  TFilled filled;
  auto source = plat::fs().open(from, plat::OpenMode::Read);
  if (!source) {
    filled.Result = TFilled::Damaged;
    filled.Fault = "не читается: " + plat::lastError().message;
    return filled;
  }
  std::vector<char> buffer(kChunk);
  for (;;) {
    const int64_t n = source->read(buffer.data(), kChunk);
    if (n < 0) {
      filled.Result = TFilled::Damaged;
      filled.Fault = "не читается: " + plat::lastError().message;
      break;
    }
    if (n == 0) break;
    if (zipfiles::writeSome(aside, buffer.data(), n) != n) {
      filled.WriteFault = plat::lastError().message;
      break;
    }
  }
  (void)source->close();
  return filled;
}

GroupRestore fromFolder(const RestoreSource& source, const std::string& target, const TExistingPolicy& onExisting) {
  GroupRestore restore;
  TPlacementFolders folders;
  auto& fs = plat::fs();
  // The register's files when it knows the copy; else what the folder holds.
  std::vector<reg::FileFact> facts;
  if (source.copy) {
    facts = source.copy->facts.files;
  } else {
    for (const plat::FindData& f : fs.findFiles(source.path + "*", plat::faArchive)) {
      const auto back = fs.readBack(source.path + f.name);
      facts.push_back({f.name, back ? back->size : static_cast<int64_t>(f.size), f.time, back ? back->crc32 : 0,
                       std::nullopt});
      if (!back) restore.files.push_back(failedPlace(facts.back(), target + f.name, "не читается: " + plat::lastError().message));
    }
  }
  for (const reg::FileFact& fact : facts) {
    const std::string from = source.path + fact.name;
    const std::string to = target + fact.name;
    bool told = false;
    for (const RestoredPlace& p : restore.files) told = told || p.fact.file.name == fact.name;
    if (told) continue;
    const std::vector<plat::FindData> found = fs.findFiles(from, plat::faArchive);
    if (found.empty()) {
      restore.files.push_back(failedPlace(fact, to, kNotThere));
      continue;
    }
    TPlacedFile file;
    file.Path = to;
    file.Name = fact.name;
    file.Size = fact.size;
    file.Crc32 = fact.crc32;
    file.DosTime = found.front().time;
    file.UnixTime = found.front().unixTime;  // the copy kept the file's own time, before 1980 too
    file.DiffersText = source.copy ? kCopyDiffers : kWrittenDiffers;
    const TPlacement placement =
        PlaceVerified(file, [&](plat::File& aside) { return copied(from, aside); }, onExisting, folders);
    if (placement.Cancelled) {
      restore.cancelled = true;
      break;
    }
    restore.files.push_back(placed(fact, placement, to));
  }
  return restore;
}

GroupRestore fromArchive(plat::TDateTime month, bool results, const RestoreSource& source, const std::string& root,
                         const TExistingPolicy& onExisting) {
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
                          const std::string& root, const TExistingPolicy& onExisting) {
  const bool results = group == reg::Group::Results;
  if (source.kind == reg::CopyKind::SavedFolder)
    return fromFolder(source, root + MonthFolder(results, month), onExisting);
  return fromArchive(month, results, source, root, onExisting);
}
