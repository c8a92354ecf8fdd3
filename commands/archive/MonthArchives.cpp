// Names and shared steps of a month's ZIP archives (see MonthArchives.h).

#include "commands/archive/MonthArchives.h"

#include "app/frmBack.h"
#include "monthdata/arcdata.h"
#include "platform/DateTime.h"

namespace archives {

std::string archiveName(plat::TDateTime month, bool results) {
  return plat::formatDateTime("yyyymm", month) + (results ? "RES.ZIP" : "RAW.ZIP");
}

// For July 2011 results this gives "2011\201107RES.ZIP". CopyZipToRemovable appends it directly to
// both ZipIntermediateDir and ZipDir, so those must end in a backslash.
std::string archiveRelativePath(plat::TDateTime month, bool results) {
  return plat::formatDateTime("yyyy\\", month) + archiveName(month, results);
}

// "A:\" yields "A"; an empty folder leaves the prompt without a letter, since substr(0, 1) does
// not throw on an empty string.
std::string insertDiskText(const std::string& folder) {
  return "Вставьте дискету в дисковод " + folder.substr(0, 1);
}

const char* deletionTitle(bool results) {
  return results ? "Удаление архива результатов" : "Удаление архива \"сырых\"";
}

bool carryArchiveOn(TBackFrm& w, bool results) {
  return w.ZipSpan ? w.SpanMonthArchive(results) : w.CopyZipToRemovable(results);
}

// CommandFailed is only raised here, never cleared: a list of links alone still shows the box but
// keeps the flag's earlier value.
void reportUnsaved(TBackFrm& w, const std::vector<UnsavedFile>& files) {
  if (files.empty()) return;
  w.AskAndLog(UnsavedFilesText(files), w.Caption(), plat::MB_ICONWARNING);
  // Links are no station data: leaving them is no failure.
  for (const auto& file : files) w.CommandFailed = w.CommandFailed || !file.Link;
}

// Builds the same path CopyZipToRemovable reads from, so WorkMonth must not change between copying
// and deleting.
bool deleteIntermediateArchive(TBackFrm& w, bool results) {
  return ShellDeleteFiles(&w, w.RecycleFlag, {w.ZipIntermediateDir + archiveRelativePath(w.WorkMonth, results)},
                          deletionTitle(results) + plat::formatDateTime("yyyymm", w.WorkMonth));
}

}  // namespace archives
