#include "monthdata/arcdata.h"

#include <algorithm>
#include <cerrno>
#include <string_view>

#include "monthdata/DAT_FILE.h"
#include "platform/DateTime.h"
#include "platform/ErrorCodes.h"
#include "platform/Ports.h"
#include "platform/WinPath.h"
#include "platform/WinTypes.h"

namespace {

constexpr int64_t kEmptyFileLimit = 60;  // bytes, exclusive
constexpr size_t kMaxEmptyPerMask = 6;
constexpr int kMaxDescribed = 5;
constexpr size_t kMaxUnsavedNamed = 5;

bool isFolder(const plat::FindData& f) { return (f.attr & plat::FILE_ATTRIBUTE_DIRECTORY) != 0; }

// Packed date-times compare as unsigned numbers: the year is in the top
// bits, and from 2044 on it reaches the sign bit.
bool notLaterThan(int32_t packed, int32_t reference) {
  return static_cast<uint32_t>(packed) <= static_cast<uint32_t>(reference);
}

// Characters Windows refuses in a file name (a backslash would make the
// name a path).
bool isWindowsName(const std::string& name) {
  for (unsigned char c : name)
    if (c < 0x20 || std::string_view("\\/:*?\"<>|").find(static_cast<char>(c)) != std::string_view::npos)
      return false;
  return true;
}

// The names (no folder) of the ordinary files of the mask a save takes;
// the entries it must leave out are appended to Refused with why. Hidden
// and system entries and folders are neither.
std::vector<std::string> entriesOfSave(const std::string& Mask, std::vector<UnsavedFile>* Refused) {
  const std::string folder = plat::extractFilePath(Mask);
  std::vector<std::string> names;
  for (const auto& f : plat::fs().findFiles(Mask, plat::faAnyFile)) {
    if (f.name == "." || f.name == ".." || (f.attr & (plat::FILE_ATTRIBUTE_HIDDEN | plat::FILE_ATTRIBUTE_SYSTEM)))
      continue;
    if (f.attr & plat::FILE_ATTRIBUTE_REPARSE_POINT) {
      // Whatever it leads to, it is not the station's: only whether it
      // leads anywhere is told.
      const bool leads = isFolder(f) || plat::fs().open(folder + f.name, plat::OpenMode::Read) != nullptr ||
                         plat::lastError().code != ENOENT;
      Refused->push_back({f.name, leads ? std::string() : "ссылка ни на что не указывает", false, true});
      continue;
    }
    if (isFolder(f)) continue;
    if (!isWindowsName(f.name)) {
      Refused->push_back({f.name, "в имени есть знаки, недопустимые в именах Windows", false, false});
      continue;
    }
    if (!plat::fs().open(folder + f.name, plat::OpenMode::Read)) {
      const int code = plat::lastError().code;
      if (code == ENOENT) continue;  // gone meanwhile: nothing to save
      Refused->push_back({f.name,
                          code == EACCES || code == EPERM ? "нет доступа к файлу"
                                                          : "файл не читается (код " + std::to_string(code) + ")",
                          false, false});
      continue;
    }
    names.push_back(f.name);
  }
  return names;
}

}  // namespace

// A folder the mask matches is never saved as such (the deletion would take
// it whole with whatever it holds); -1 is no time at all.
bool SavedSince(const std::string& path, const plat::FindData& f, int32_t Stamp) {
  if (isFolder(f) || f.attr != plat::FILE_ATTRIBUTE_NORMAL) return false;
  if (Stamp == -1 || !notLaterThan(f.time, Stamp)) return false;
  return plat::fs().savedMarkHolds(path);
}

bool anyFileMatches(const std::string& Mask) {
  for (const auto& f : plat::fs().findFiles(Mask, plat::faAnyFile))
    if (!isFolder(f)) return true;
  return false;
}

bool ResetAttributes(const std::string& Mask) {
  const std::string folder = plat::extractFilePath(Mask);
  for (const auto& f : plat::fs().findFiles(Mask, plat::faArchive)) {
    if (!plat::fs().setAttributes(folder + f.name, plat::FILE_ATTRIBUTE_NORMAL)) {
      plat::ui().showMessage(f.name + ":Ошибка доступа файла(ов)");
      return false;
    }
  }
  return true;
}

UnsavedFile UnmarkedFile(const std::string& Name) {
  const plat::PlatformError& error = plat::lastError();
  if (error.code != plat::kErrorMarkNotStored) return {Name, {}, false, false};
  return {Name, error.message, true, false};
}

std::vector<UnsavedFile> UnsaveableFiles(const std::string& Mask) {
  std::vector<UnsavedFile> refused;
  (void)entriesOfSave(Mask, &refused);
  return refused;
}

std::vector<std::string> SaveableSources(const std::string& Mask) {
  std::vector<UnsavedFile> refused;
  const std::vector<std::string> names = entriesOfSave(Mask, &refused);
  if (names.empty()) return {};
  if (refused.empty()) return {Mask};
  const std::string folder = plat::extractFilePath(Mask);
  std::vector<std::string> paths;
  for (const auto& name : names) paths.push_back(folder + name);
  return paths;
}

bool MarkSavedFiles(const std::string& Mask, const SavedCopyOf& CopyOf, std::vector<UnsavedFile>& Unsaved,
                    std::vector<VerifiedFile>* Verified) {
  const std::string folder = plat::extractFilePath(Mask);
  bool all = true;
  std::vector<UnsavedFile> refused;
  const std::vector<std::string> names = entriesOfSave(Mask, &refused);
  for (auto& entry : refused) {
    all = all && entry.Link;
    Unsaved.push_back(std::move(entry));
  }
  for (const auto& name : names) {
    const auto copy = CopyOf(name);
    const std::string path = folder + name;
    UnsavedFile unsaved{name, {}, false, false};
    if (copy) {
      const bool marked = plat::fs().markSaved(path, *copy);
      if (!marked) unsaved = UnmarkedFile(name);
      // The copy holds the file as it is (the mark checked that), also
      // where only the mark could not be stored.
      if (Verified && (marked || unsaved.CopyVerified))
        Verified->push_back({name, copy->size, plat::fs().fileAge(path), copy->crc32,
                             marked ? plat::fs().savedDigest(path) : std::nullopt});
      if (marked) continue;
    }
    // A mark from an earlier save no longer stands either: that copy may
    // just have been replaced (a case twin on the same medium).
    const uint32_t attr = plat::fs().getAttributes(path);
    if (attr != plat::INVALID_FILE_ATTRIBUTES && (attr & plat::FILE_ATTRIBUTE_ARCHIVE) == 0)
      (void)plat::fs().setAttributes(path, (attr & ~plat::FILE_ATTRIBUTE_NORMAL) | plat::FILE_ATTRIBUTE_ARCHIVE);
    Unsaved.push_back(std::move(unsaved));
    all = false;
  }
  return all;
}

std::string UnsavedFilesText(const std::vector<UnsavedFile>& Files) {
  // One paragraph per kind and reason: the files not saved (those without a
  // known reason first), the good copies left unmarked, the links.
  auto kindOf = [](const UnsavedFile& f) { return f.Link ? 3 : f.CopyVerified ? 2 : f.Reason.empty() ? 0 : 1; };
  std::vector<const UnsavedFile*> heads;
  for (const auto& file : Files) {
    const bool known = std::any_of(heads.begin(), heads.end(), [&](const UnsavedFile* head) {
      return kindOf(*head) == kindOf(file) && head->Reason == file.Reason;
    });
    if (!known) heads.push_back(&file);
  }
  std::stable_sort(heads.begin(), heads.end(),
                   [&](const UnsavedFile* a, const UnsavedFile* b) { return kindOf(*a) < kindOf(*b); });
  std::string text;
  for (const UnsavedFile* head : heads) {
    size_t count = 0;
    std::string listed;
    for (const auto& file : Files) {
      if (kindOf(file) != kindOf(*head) || file.Reason != head->Reason) continue;
      if (count < kMaxUnsavedNamed) listed += (count ? ", " : "") + file.Name;
      if (++count == kMaxUnsavedNamed + 1) listed += ", …";
    }
    const std::string group = std::to_string(count) + " (" + listed + ")";
    if (!text.empty()) text += "\r\r";
    switch (kindOf(*head)) {
      case 0: text += "Не сохранены файлы: " + group + ".\rИх копии не подтвердились, файлы будут считаться новыми."; break;
      case 1: text += "Не сохранены файлы: " + group + ": " + head->Reason + "."; break;
      case 2:
        text += "Не отмечены как сохранённые файлы: " + group +
                ".\rИх копии подтвердились, но отметки записать нельзя: " + head->Reason +
                ". Файлы будут считаться новыми.";
        break;
      default: text += "Ссылки не сохраняются: " + group + (head->Reason.empty() ? "" : ": " + head->Reason) + ".";
    }
  }
  return text;
}

void CollectEmptyFiles(const std::string& Mask, NamedSizeList& List) {
  const std::string folder = plat::extractFilePath(Mask);
  size_t added = 0;
  for (const auto& f : plat::fs().findFiles(Mask, plat::faArchive)) {
    const std::string path = folder + f.name;
    if (!IsEmptyDataFile(path)) continue;
    const int64_t size = FileSizeOf(path);
    if (size < 0 || size >= kEmptyFileLimit) continue;
    List.push_back({f.name, size});
    if (++added == kMaxEmptyPerMask) break;
  }
}

bool DescribeFiles(const std::string& Mask, std::string& Text) {
  Text.clear();
  int listed = 0;
  for (const auto& f : plat::fs().findFiles(Mask, plat::faAnyFile)) {
    if (isFolder(f)) continue;
    Text += f.name;
    Text += plat::formatDateTime(" <dd-mm-yy hh:nn:ss> ", plat::fileDateToDateTime(f.time));
    Text += std::to_string(f.size);
    Text += " Б \r";
    if (++listed == kMaxDescribed) {
      Text += "...";
      break;
    }
  }
  return listed > 0;
}

int64_t FileSizeOf(const std::string& Path) {
  auto found = plat::fs().findFiles(Path, plat::faAnyFile);
  if (found.empty()) return -1;
  return static_cast<int64_t>(found.front().size);
}

bool ShellFileOp(TBackFrm* /*Owner: the shell's dialogs go through the Ui port*/, unsigned Operation,
                 uint16_t Flags, const std::string& Source, const std::string& Target,
                 const std::string& Title) {
  plat::ShellRequest request;
  request.operation = Operation;
  request.flags = Flags;
  request.sources = plat::splitNulList(Source);
  request.targets = plat::splitNulList(Target);
  request.progressTitle = Title;
  return plat::shell().fileOperation(request);
}

bool ShellDeleteFiles(TBackFrm* Owner, uint16_t RecycleFlag, const std::vector<std::string>& Sources,
                      const std::string& Title) {
  return ShellFileOp(Owner, plat::FO_DELETE, static_cast<uint16_t>(RecycleFlag | plat::FOF_SIMPLEPROGRESS),
                     plat::joinNulList(Sources), std::string(), Title);
}

bool WriteBackupMark(const std::string& Path) {
  if (plat::fs().fileExists(Path)) {
    (void)plat::fs().setAttributes(Path, 0);
    (void)plat::fs().deleteFile(Path);
  }
  auto file = plat::fs().open(Path, plat::OpenMode::Create);
  if (!file || !file->close()) {
    plat::ui().showMessage(plat::extractFileName(Path) + ":Не могу создать файл");
    return false;
  }
  (void)plat::fs().setAttributes(Path, plat::FILE_ATTRIBUTE_READONLY | plat::FILE_ATTRIBUTE_HIDDEN |
                                           plat::FILE_ATTRIBUTE_SYSTEM);
  return true;
}

bool IsEmptyDataFile(const std::string& FileName) {
  auto dat = t_Dat_File::Open(FileName);
  if (!dat) return false;
  const int64_t count = dat->RecordCount();
  return count >= 0 && count < 2;
}
