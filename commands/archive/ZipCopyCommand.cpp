// "На съемный диск" of "Архив ZIP": carries a month's intermediate archives
// on to ZipDir (plain copies, or multi-volume sets with ZipSpan), may delete
// the intermediate copies, and confirms. Writes no markers: the month's
// data files are marked by the create command.

#include <string>

#include "app/frmBack.h"
#include "commands/archive/MonthArchives.h"
#include "monthdata/selmonth.h"
#include "platform/Ports.h"

void TBackFrm::idZIPCopyClick() {
  if (!ChooseMonth(this, WorkMonth)) return;
  if (!BeginOperation()) return;
  bool resultsDone = false;
  bool rawDone = false;

  // The first disk prompt is the one box of this command that is not
  // journaled.
  if (!ZipDirRemovable ||
      plat::ui().messageBox(archives::insertDiskText(ZipDir), "Копирование на съемный диск",
                            plat::MB_ICONWARNING | plat::MB_OKCANCEL) == plat::IDOK)
    resultsDone = archives::carryArchiveOn(*this, true);

  if (ZipRaw) {
    bool wanted = !ZipAskRaw || AskAndLog("Продолжить?", "Сохранение архива \"сырых\"",
                                          plat::MB_ICONQUESTION | plat::MB_YESNO) == plat::IDYES;
    // Without ZipRawSeparately the raw archive goes onto the disk already
    // in the drive.
    if (wanted && ZipRawSeparately && ZipDirRemovable)
      wanted = AskAndLog(archives::insertDiskText(ZipDir), "Копирование на съемный диск",
                         plat::MB_ICONWARNING | plat::MB_OKCANCEL) == plat::IDOK;
    if (wanted) rawDone = archives::carryArchiveOn(*this, false);
  }

  // A half whose intermediate copy could not be deleted counts as not done.
  const auto deleteIntermediate = [this](bool results, bool& done) {
    if (!done || archives::deleteIntermediateArchive(*this, results)) return;
    AskAndLog(archives::deletionTitle(results) + std::string(archives::kDeleteError), Caption(),
              plat::MB_ICONERROR);
    done = false;
  };
  if (ZipCleanIntermediate) {
    deleteIntermediate(true, resultsDone);
    deleteIntermediate(false, rawDone);
  }

  if (resultsDone && (!ZipRaw || rawDone))
    AskAndLog("Сохранение промежуточного архива:OK", Caption(), plat::MB_OK);
}
