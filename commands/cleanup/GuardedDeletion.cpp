#include "commands/cleanup/GuardedDeletion.h"

#include <string>
#include <vector>

#include "app/frmBack.h"
#include "commands/cleanup/CleanupTexts.h"
#include "commands/register/DeletionRecord.h"
#include "monthdata/CheckedFiles.h"
#include "monthdata/MonthPaths.h"
#include "monthdata/arcdata.h"
#include "platform/DateTime.h"
#include "platform/Ports.h"
#include "platform/WinPath.h"

namespace cleanup {

struct FileGroup {
  bool results;                 // the RESULT\ side, else DATA\.
  const char* op;               // operation text
  unsigned folderMissingFlags;  // flags of the folder-missing box
  const char* notFoundOp;       // operation text of the not-found box
  bool onlyPresentMasks;        // the shell gets only the masks that match
};

const FileGroup kRawGroup{false, "Удаление \"сырых\" данных", plat::MB_ICONERROR, "Удаление \"сырых\" данных",
                          true};
const FileGroup kResultGroup{true, "Удаление результатов обработки", plat::MB_OK, "Удаление файлов ПО ВЕРГА",
                             false};

GroupOutcome guardedDeletion(TBackFrm& w, const FileGroup& group) {
  const std::string op = group.op;
  const std::string prefix = RootDir + MonthFilePrefix(group.results, w.WorkMonth);
  if (!plat::fs().directoryExists(plat::extractFilePath(prefix))) {
    w.AskAndLog(prefix + kFolderNotFound, op, group.folderMissingFlags);
    return GroupOutcome::FolderMissing;
  }

  // The reference time: the save's, or now when the operator goes on
  // without a marker (then only attributes and future times tell).
  const std::string marker = backupMarkPath(group.results, w.WorkMonth);
  int32_t reference = 0;
  if (plat::fs().fileExists(marker)) {
    reference = plat::fs().fileAge(marker);
  } else {
    if (w.AskAndLog(kMayBeLost, op + ": Нет отметки об архивации!", kQuestion) != plat::IDYES)
      return GroupOutcome::Refused;
    reference = plat::dateTimeToFileDate(plat::clock().now());
  }

  // The set is fixed here: what the questions weigh is what goes, and a
  // file that changes or appears while they are open stays.
  CheckedFiles checked;
  bool anyPresent = false;
  for (const char* mask : monthDataMasks(group.results)) {
    const bool present = plat::fs().fileExists(prefix + mask);
    anyPresent = anyPresent || present;
    if (present || !group.onlyPresentMasks) CheckMaskEntries(prefix + mask, reference, checked);
  }
  if (!anyPresent) {
    w.AskAndLog(std::string(group.notFoundOp) + kFilesNotFound, w.Caption(), plat::MB_ICONERROR);
    return GroupOutcome::NothingFound;
  }

  if (!checked.firstFresh.empty()) {
    plat::ui().showMessage("Новый файл " + checked.firstFresh);
    if (w.AskAndLog(kMayBeLost, op + ": Есть свежие файлы!", kQuestion) != plat::IDYES) return GroupOutcome::Refused;
  }

  if (w.AskAndLog(kLastChanceFiles, op + kAllReady, kQuestion) != plat::IDYES) return GroupOutcome::Refused;

  DeletionRecord record(w, group.results, op, checked);
  std::vector<plat::LeftEntry> left;
  const bool deleted = ShellDeleteChecked(w.RecycleFlag, checked, op + monthLabel(w.WorkMonth), left);
  record.recordGone();
  if (!deleted) {
    w.AskAndLog(op + kDeleteError, w.Caption(), plat::MB_ICONERROR);
    return GroupOutcome::Failed;
  }
  if (!left.empty()) {
    w.AskAndLog(LeftFilesText(left), op, plat::MB_ICONWARNING);
    w.CommandFailed = true;
    return GroupOutcome::PartlyDeleted;
  }
  w.JournalWrite(op + kOk);
  return GroupOutcome::Deleted;
}

}  // namespace cleanup
