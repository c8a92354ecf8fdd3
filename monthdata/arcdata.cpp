#include "monthdata/arcdata.h"

#include <algorithm>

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

// Whether an entry of a mask counts as saved: a plain file carrying a saved
// mark that still holds (its content read now), dated no later than the
// save. A folder the mask matches is never saved as such (the deletion
// would take it whole with whatever it holds); -1 is no time at all.
bool savedSince(const std::string& path, const plat::FindData& f, int32_t Stamp) {
  if (isFolder(f) || f.attr != plat::FILE_ATTRIBUTE_NORMAL) return false;
  if (Stamp == -1 || !notLaterThan(f.time, Stamp)) return false;
  return plat::fs().savedMarkHolds(path);
}

}  // namespace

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
  if (error.code != plat::kErrorMarkNotStored) return {Name, {}, false};
  return {Name, error.message, true};
}

bool MarkSavedFiles(const std::string& Mask, const SavedCopyOf& CopyOf, std::vector<UnsavedFile>& Unsaved) {
  const std::string folder = plat::extractFilePath(Mask);
  bool all = true;
  for (const auto& f : plat::fs().findFiles(Mask, plat::faArchive)) {
    const auto copy = CopyOf(f.name);
    const std::string path = folder + f.name;
    UnsavedFile unsaved{f.name, {}, false};
    if (copy) {
      if (plat::fs().markSaved(path, *copy)) continue;
      unsaved = UnmarkedFile(f.name);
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
  // One paragraph for the files without a verified copy, then one for each
  // reason a good copy's mark could not be stored, in the order met.
  std::vector<std::string> reasons{std::string()};
  for (const auto& file : Files)
    if (std::find(reasons.begin(), reasons.end(), file.Reason) == reasons.end()) reasons.push_back(file.Reason);
  std::string text;
  for (const auto& reason : reasons) {
    size_t count = 0;
    std::string listed;
    for (const auto& file : Files) {
      if (file.Reason != reason) continue;
      if (count < kMaxUnsavedNamed) listed += (count ? ", " : "") + file.Name;
      if (++count == kMaxUnsavedNamed + 1) listed += ", …";
    }
    if (count == 0) continue;
    if (!text.empty()) text += "\r\r";
    if (reason.empty())
      text += "Не сохранены файлы: " + std::to_string(count) + " (" + listed +
              ").\rИх копии не подтвердились, файлы будут считаться новыми.";
    else
      text += "Не отмечены как сохранённые файлы: " + std::to_string(count) + " (" + listed +
              ").\rИх копии подтвердились, но отметки записать нельзя: " + reason +
              ". Файлы будут считаться новыми.";
  }
  return text;
}

bool NoFreshFiles(const std::string& Mask, int32_t Stamp) {
  const std::string folder = plat::extractFilePath(Mask);
  for (const auto& f : plat::fs().findFiles(Mask, plat::faAnyFile)) {
    if (f.name == "." || f.name == "..") continue;
    if (!savedSince(folder + f.name, f, Stamp)) {
      plat::ui().showMessage("Новый файл " + f.name);
      return false;
    }
  }
  return true;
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
