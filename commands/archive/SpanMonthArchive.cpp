// SpanMonthArchive: one of the month's intermediate archives written as a
// multi-volume set onto removable disks in the root of ZipDir's drive (every
// volume under the archive's own name, told apart by the disk labels), then
// the intermediate archive marked as saved.
//
// The component's errors are not caught here: the component is freed on the
// way out and the error ends the calling command.

#include <string>

#include "app/frmBack.h"
#include "commands/archive/MonthArchives.h"
#include "commands/register/RegisterSession.h"
#include "commands/register/VerifiedCopies.h"
#include "monthdata/MonthPaths.h"
#include "platform/DateTime.h"
#include "platform/Ports.h"
#include "platform/WinPath.h"
#include "zip/Zip.h"

bool TBackFrm::SpanMonthArchive(bool results) {
  const std::string source = ZipIntermediateDir + archives::archiveRelativePath(WorkMonth, results);
  const std::string target = ZipDir + archives::archiveName(WorkMonth, results);
  const std::string title = results ? "Создание многотомного архива с результатами обработки"
                                    : "Создание многотомного архива с \"сырыми\" данными";

  if (!plat::fs().fileExists(source)) {
    AskAndLog(source + archives::kFilesNotFound, title, plat::MB_ICONERROR);
    return false;
  }

  TZip zip(this);
  if (!ZipDllDir.empty()) zip.DllDirectory = ZipDllDir;
  zip.AddOptions = archives::kMonthAddOptions;
  zip.SetZipFileName(source);

  const bool written = zip.WriteSpan(target, 0, 0);
  if (!written) {
    AskAndLog(source + ":Не могу создать файл", title, plat::MB_ICONERROR);
    return false;
  }
  // The saved mark that the deletion of intermediate archives looks for.
  // The writer has read every volume back from its disk and compared it
  // with what it wrote (the set is on its disks whatever happens to the
  // mark, so the result stays true).
  reg::CopyFacts facts = copyfacts::verifiedNow(WorkMonth, results, reg::CopyKind::VolumeSet);
  for (const TSpanVolume& v : zip.LastSpanVolumes)
    facts.volumes.push_back({v.Disk, reg::Medium{v.Label, v.Serial}, v.Path, v.Size, v.Crc32});
  facts.files = copyfacts::entriesOf(zip, MonthFolder(results, WorkMonth));
  CopyRegister().addCopy(std::move(facts));

  const auto archive = plat::fs().readBack(source);
  if (!archive)
    archives::reportUnsaved(*this, {UnsavedFile{plat::extractFileName(source), {}}});
  else if (!plat::fs().markSaved(source, *archive))
    archives::reportUnsaved(*this, {UnmarkedFile(plat::extractFileName(source))});
  JournalWrite(title + archives::kOk);
  return true;
}
