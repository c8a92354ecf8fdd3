// CopyZipToRemovable: one of the month's intermediate archives copied by
// the shell to the same place below ZipDir (the year folder is kept and
// created without a question), then marked as saved when its copy, read
// back from the medium, holds exactly what it holds. The shell asks before
// it replaces an archive on the target.

#include <string>

#include "app/frmBack.h"
#include "commands/archive/MonthArchives.h"
#include "commands/register/RegisterSession.h"
#include "commands/register/VerifiedCopies.h"
#include "monthdata/MonthPaths.h"
#include "monthdata/arcdata.h"
#include "platform/DateTime.h"
#include "platform/Ports.h"
#include "platform/WinPath.h"
#include "zip/Zip.h"

bool TBackFrm::CopyZipToRemovable(bool results) {
  const std::string relative = archives::archiveRelativePath(WorkMonth, results);
  const std::string source = ZipIntermediateDir + relative;
  const std::string target = ZipDir + relative;
  const std::string title = results ? "Сохранение архива результатов" : "Сохранение архива \"сырых\"";

  JournalWrite(title + "\t" + source + "\t" + target);
  if (!plat::fs().fileExists(source)) {
    AskAndLog(source + archives::kFilesNotFound, title, plat::MB_ICONERROR);
    return false;
  }

  if (!ShellFileOp(this, plat::FO_COPY, plat::FOF_SIMPLEPROGRESS | plat::FOF_NOCONFIRMMKDIR,
                   plat::joinNulList({source}), plat::joinNulList({target}), title + plat::formatDateTime("yyyymm", WorkMonth))) {
    AskAndLog(title + ":Ошибка копирования файла(ов)", Caption(), plat::MB_ICONERROR);
    return false;
  }
  const auto copy = plat::fs().readBack(target);
  if (!copy) {
    archives::reportUnsaved(*this, {UnsavedFile{plat::extractFileName(source), {}}});
    return false;
  }
  if (!plat::fs().markSaved(source, *copy)) {
    const UnsavedFile unmarked = UnmarkedFile(plat::extractFileName(source));
    archives::reportUnsaved(*this, {unmarked});
    // A good copy whose mark alone could not be stored has arrived: the
    // month's files it holds are still marked (or named) after it.
    if (!unmarked.CopyVerified) return false;
  }
  // The copy holds the archive byte for byte: it holds the entries the
  // archive's catalogue lists.
  reg::CopyFacts facts = copyfacts::verifiedNow(WorkMonth, results, reg::CopyKind::ArchiveCopy);
  facts.volumes.push_back({1, copyfacts::mediumOf(target), target, copy->size, copy->crc32});
  try {
    TZip zip(this);
    zip.OpenExistingArchive(source);
    facts.files = copyfacts::entriesOf(zip, MonthFolder(results, WorkMonth));
  } catch (const std::exception&) {
    // A catalogue that cannot be read now was read when it was packed; the
    // copy is recorded with the archive's own bytes alone.
  }
  CopyRegister().addCopy(std::move(facts));
  JournalWrite(title + archives::kOk);
  return true;
}
