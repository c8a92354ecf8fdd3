/*
 * Reads the archive's catalogue and asks the register which copies hold its entries. A failure at
 * either step gives an empty list, so nothing vouches.
 */
#include "commands/register/ArchiveVouchers.h"

#include <exception>

#include "app/frmBack.h"
#include "commands/register/VerifiedCopies.h"
#include "monthdata/MonthPaths.h"
#include "zip/Zip.h"

std::vector<int64_t> ArchiveVouchers(TBackFrm& w, reg::Register& known, bool results, const std::string& path) {
  std::vector<reg::FileFact> entries;
  try {
    TZip zip(&w);
    zip.OpenExistingArchive(path);
    entries = copyfacts::entriesOf(zip, MonthFolder(results, w.WorkMonth));
    size_t files = 0;
    for (const TFileInfo& entry : zip.Entries)
      if (entry.FileName.empty() || entry.FileName.back() != '\\') ++files;  // folders hold no data
    // Fewer entries than files means that some were not taken as the month's: with 12 files listed
    // and 11 entries, no copy vouches.
    if (entries.size() != files) return {};
  } catch (const std::exception&) {
    return {};
  }
  auto vouching = known.archiveCopiesHolding(copyfacts::monthKey(w.WorkMonth), copyfacts::groupOf(results), entries);
  return vouching.ok() ? std::move(*vouching) : std::vector<int64_t>{};
}
