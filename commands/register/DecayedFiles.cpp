#include "commands/register/DecayedFiles.h"

#include <map>

#include "app/frmBack.h"
#include "commands/register/RegisterSession.h"
#include "commands/register/VerifiedCopies.h"
#include "monthdata/MonthPaths.h"
#include "platform/ErrorCodes.h"
#include "platform/Ports.h"
#include "platform/WinPath.h"

namespace {

// Whether the register's vouching copies hold the file of that name, size
// and digest: by the digest, or (an archive entry) by the CRC-32 a copy
// that knows the digest gives for it.
bool held(const std::multimap<std::string, reg::FileFact>& copies, const std::string& name, int64_t size,
          uint64_t digest) {
  const auto [first, last] = copies.equal_range(name);
  for (auto f = first; f != last; ++f) {
    if (f->second.size != size) continue;
    if (f->second.digest == digest) return true;
    if (f->second.digest) continue;
    for (auto g = first; g != last; ++g)
      if (g->second.size == size && g->second.digest == digest && g->second.crc32 == f->second.crc32) return true;
  }
  return false;
}

}  // namespace

std::vector<std::string> DecayedFilesWithCopies(TBackFrm& w, bool results) {
  std::vector<std::string> decayed;
  reg::Register* known = w.CopyRegister().get();
  if (!known) return decayed;
  // What the copies hold, asked once for the whole month.
  auto rows = known->filesHeld(copyfacts::monthKey(w.WorkMonth), copyfacts::groupOf(results));
  if (!rows.ok() || rows->empty()) return decayed;
  std::multimap<std::string, reg::FileFact> copies;
  for (reg::FileFact& f : *rows) copies.emplace(f.name, std::move(f));
  const std::string prefix = RootDir + MonthFilePrefix(results, w.WorkMonth);
  const std::string folder = plat::extractFilePath(prefix);
  for (const char* mask : monthDataMasks(results)) {
    for (const plat::FindData& f : plat::fs().findFiles(prefix + mask, plat::faArchive)) {
      const std::string path = folder + f.name;
      // Only a file still showing its marked time and size can have
      // decayed; its content is read only when a copy of it is known.
      const auto digest = plat::fs().savedDigest(path);
      if (!digest || !held(copies, f.name, static_cast<int64_t>(f.size), *digest)) continue;
      if (!plat::fs().savedMarkHolds(path) && plat::lastError().code == plat::kErrorContentDecayed)
        decayed.push_back(f.name);
    }
  }
  return decayed;
}

std::string DecayedFilesText(const std::vector<std::string>& names) {
  constexpr size_t kNamed = 5;
  std::string list;
  for (size_t i = 0; i < names.size() && i < kNamed; ++i) list += (i ? ", " : "") + names[i];
  if (names.size() > kNamed) list += ", …";
  if (names.size() == 1) return "Файл " + list + " изменился, а время записи прежнее: возможно, он повреждён.";
  return "Файлы изменились, а время записи прежнее: возможно, они повреждены: " + std::to_string(names.size()) +
         " (" + list + ").";
}

bool ReplaceCopiesOfDecayed(TBackFrm& w, const std::vector<std::string>& names, const std::string& caption) {
  return w.AskAndLog(DecayedFilesText(names) + "\rПроверенная копия есть в реестре.\rЗаменить сохранённую копию?",
                     caption, plat::MB_ICONWARNING | plat::MB_YESNO | plat::MB_DEFBUTTON2) == plat::IDYES;
}

std::vector<std::string> WithoutFiles(const std::vector<std::string>& sources, const std::vector<std::string>& names) {
  auto left = [&](const std::string& name) {
    for (const auto& n : names)
      if (n == name) return false;  // names are case-sensitive: twins are two files
    return true;
  };
  std::vector<std::string> kept;
  for (const auto& source : sources) {
    const std::string name = plat::extractFileName(source);
    if (name.find_first_of("*?") == std::string::npos) {
      if (left(name)) kept.push_back(source);
      continue;
    }
    const std::string folder = plat::extractFilePath(source);
    for (const auto& f : plat::fs().findFiles(source, plat::faAnyFile))
      if ((f.attr & plat::FILE_ATTRIBUTE_DIRECTORY) == 0 && left(f.name)) kept.push_back(folder + f.name);
  }
  return kept;
}

