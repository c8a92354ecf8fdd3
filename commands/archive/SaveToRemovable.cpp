// "На съемный диск": copies a month's results, then its raw data, into
// SaveDir through the shell; each half that was copied is marked as saved
// (its files set to NORMAL, its marker file written next to the journal).

#include <string>

#include "app/frmBack.h"
#include "commands/archive/MonthArchives.h"
#include "monthdata/MonthPaths.h"
#include "monthdata/arcdata.h"
#include "monthdata/selmonth.h"
#include "platform/DateTime.h"
#include "platform/Ports.h"
#include "platform/WinPath.h"

namespace {

struct SaveHalf {
  bool results;  // the RESULT\ side, else DATA\.
  const char* title;
};

const SaveHalf kResultsHalf{true, "Сохранение результатов зондирования"};
const SaveHalf kRawHalf{false, "Сохранение \"сырых\" данных зондирования"};

enum class HalfOutcome { Saved, NotSaved, EndCommand };

HalfOutcome saveHalf(TBackFrm& w, const SaveHalf& half, bool askForDisk) {
  const std::string title = half.title;
  const std::string prefix = RootDir + MonthFilePrefix(half.results, w.WorkMonth);
  if (!plat::fs().directoryExists(plat::extractFilePath(prefix))) {
    w.AskAndLog(title + ": Папка не найдена", w.Caption(), plat::MB_ICONERROR);
    return HalfOutcome::NotSaved;
  }

  // Every mask that has a file goes to the shell, also when a folder named
  // like the month's files comes first in the listing: all three masks are
  // marked as saved after the copy, so none may be left out of it.
  const auto& masks = monthDataMasks(half.results);
  std::string sources;  // masks that have a file, each closed by a NUL
  for (const char* mask : masks) {
    if (!anyFileMatches(prefix + mask)) continue;
    sources += prefix + mask;
    sources += '\0';
  }
  if (sources.empty()) {
    w.AskAndLog(title + ":Файл(ы) не найден(ы)", w.Caption(), plat::MB_ICONERROR);
    return HalfOutcome::NotSaved;
  }

  if (askForDisk &&
      w.AskAndLog(archives::insertDiskText(w.SaveDir), "Копирование на съемный диск",
                  plat::MB_ICONWARNING | plat::MB_OKCANCEL) != plat::IDOK)
    return HalfOutcome::NotSaved;

  sources += '\0';
  std::string target = w.SaveDir + MonthFolder(half.results, w.WorkMonth);
  target += std::string(2, '\0');
  if (!ShellFileOp(&w, plat::FO_COPY, plat::FOF_SIMPLEPROGRESS | plat::FOF_NOCONFIRMMKDIR, sources, target,
                   title + plat::formatDateTime(":mmmm-yyyy", w.WorkMonth))) {
    w.AskAndLog(title + ":Ошибка копирования файла(ов)", w.Caption(), plat::MB_ICONERROR);
    return HalfOutcome::NotSaved;
  }

  // Marked only after a complete copy; a failure here has shown its own
  // message and ends the command.
  for (const char* mask : masks)
    if (!ResetAttributes(prefix + mask)) return HalfOutcome::EndCommand;
  if (!WriteBackupMark(backupMarkPath(half.results, w.WorkMonth))) return HalfOutcome::EndCommand;

  w.AskAndLog(title + ":OK", w.Caption(), plat::MB_OK);
  return HalfOutcome::Saved;
}

}  // namespace

void TBackFrm::idBackUpClick() {
  if (!ChooseMonth(this, WorkMonth)) return;
  if (!BeginOperation()) return;

  const HalfOutcome results = saveHalf(*this, kResultsHalf, SaveToRemovable);
  if (results == HalfOutcome::EndCommand) return;

  bool rawDone = true;
  if (SaveRaw) {
    if (SaveAskRaw && AskAndLog("Сохранение \"сырых\" данных зондирования\rПродолжить",
                                "Сохранение файлов ПО ВЕРГА",
                                plat::MB_ICONQUESTION | plat::MB_YESNO) == plat::IDNO)
      return;
    const HalfOutcome raw = saveHalf(*this, kRawHalf, SaveRawSeparately && SaveToRemovable);
    if (raw == HalfOutcome::EndCommand) return;
    rawDone = raw == HalfOutcome::Saved;
  }

  if (results == HalfOutcome::Saved && rawDone)
    AskAndLog("Сохранение файлов ПО ВЕРГА:OK", Caption(), plat::MB_OK);
}
