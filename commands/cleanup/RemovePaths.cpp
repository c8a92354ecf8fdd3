// "Папки": deletes the month's results folder (with RemoveAll) and its
// raw-data folder with whatever is left in them, refusing a folder that
// still holds the processing software's files of the month. What goes is
// what the check saw: a file written meanwhile keeps its folder.

#include <string>
#include <vector>

#include "app/frmBack.h"
#include "commands/cleanup/CleanupTexts.h"
#include "commands/register/DeletionRecord.h"
#include "monthdata/CheckedFiles.h"
#include "monthdata/MonthPaths.h"
#include "monthdata/arcdata.h"
#include "monthdata/selmonth.h"
#include "platform/DateTime.h"
#include "platform/Ports.h"
#include "platform/WinPath.h"

namespace {

struct FolderGroup {
  bool results;
  const char* op;
};

const FolderGroup kResultFolder{true, "Удаление папки результатов обработки"};
const FolderGroup kRawFolder{false, "Удаление папки \"сырых\" данных"};

// True when the folder was deleted.
bool deleteMonthFolder(TBackFrm& w, const FolderGroup& group) {
  using namespace cleanup;
  const std::string op = group.op;
  const std::string folder = RootDir + MonthFolder(group.results, w.WorkMonth);
  if (!plat::fs().directoryExists(folder)) {
    w.AskAndLog(folder + kFolderNotFound, op, plat::MB_ICONERROR);
    return false;
  }

  // The folder's tree is fixed here: what the questions weigh is what goes,
  // and the folder itself only when nothing new came into it meanwhile.
  CheckedFiles checked;
  CheckFolderEntries(folder, checked);

  // The month's files of the processing software keep the folder, also
  // when a subfolder named like one of them comes first in the listing.
  const std::string prefix = RootDir + MonthFilePrefix(group.results, w.WorkMonth);
  for (const char* mask : monthDataMasks(group.results)) {
    if (anyFileMatches(prefix + mask)) {
      w.AskAndLog(op + ":В папке есть файлы ПО ВЕРГА!", w.Caption(), plat::MB_ICONERROR);
      return false;
    }
  }

  std::string leftovers;
  if (DescribeFiles(folder + "*.*", leftovers) &&
      w.AskAndLog(leftovers, op + ":В папке еще остались файлы!",
                  plat::MB_OKCANCEL | plat::MB_ICONWARNING | plat::MB_DEFBUTTON2) != plat::IDOK)
    return false;

  if (w.AskAndLog("Последний шанс отказаться!\rВы УВЕРЕНЫ, что хотите удалить папку?", op + kAllReady,
                  kQuestion) != plat::IDYES)
    return false;

  DeletionRecord record(w, group.results, op, checked);
  std::vector<plat::LeftEntry> left;
  const bool deleted = ShellDeleteChecked(w.RecycleFlag, checked, op + plat::formatDateTime("yyyymm", w.WorkMonth), left);
  record.recordGone();
  if (!deleted) {
    w.AskAndLog(op + ": Ошибка удаления папки", w.Caption(), plat::MB_ICONERROR);
    return false;
  }
  if (!left.empty()) {
    w.AskAndLog(LeftFilesText(left), op, plat::MB_ICONWARNING);
    w.CommandFailed = true;
    return false;
  }
  w.AskAndLog(op + kOk, w.Caption(), plat::MB_OK);
  return true;
}

}  // namespace

void TBackFrm::idRemovePathsClick() {
  if (!ConfirmOperator()) return;
  if (!ChooseMonth(this, WorkMonth)) return;
  if (!BeginOperation()) return;
  const bool resultsDone = RemoveAll && deleteMonthFolder(*this, kResultFolder);
  const bool rawDone = deleteMonthFolder(*this, kRawFolder);
  if (resultsDone && rawDone) AskAndLog(std::string("Удаление папок") + cleanup::kOk, Caption(), plat::MB_OK);
}
