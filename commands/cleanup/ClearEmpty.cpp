// "\"Пустышки\" .CR? и .TL?": deletes the month's record files that hold
// fewer than two records and are under 60 bytes, for good (the recycle-bin
// setting does not apply), after the operator saw them and confirmed twice.

#include <string>

#include "app/frmBack.h"
#include "commands/cleanup/CleanupTexts.h"
#include "monthdata/MonthPaths.h"
#include "monthdata/arcdata.h"
#include "monthdata/selmonth.h"
#include "platform/Ports.h"
#include "platform/WinPath.h"

namespace {

constexpr size_t kListed = 5;  // names shown in the question

// "NAME(size)\t" per file; "..." after the fifth when more follow.
std::string listing(const NamedSizeList& files) {
  std::string text;
  for (size_t i = 0; i < files.size(); ++i) {
    if (i == kListed) {
      text += "...";
      break;
    }
    text += files[i].Name + "(" + std::to_string(files[i].Size) + ")\t";
  }
  return text;
}

}  // namespace

void TBackFrm::idClearEmptyClick() {
  using namespace cleanup;
  if (!ChooseMonth(this, WorkMonth)) return;
  if (!BeginOperation()) return;

  const std::string op = "Удаление \"пустышек\"";
  const std::string prefix = RootDir + MonthFilePrefix(false, WorkMonth);
  const std::string folder = plat::extractFilePath(prefix);
  if (!plat::fs().directoryExists(folder)) {
    AskAndLog(op + kFolderNotFound, Caption(), plat::MB_ICONERROR);
    return;
  }

  NamedSizeList candidates;
  for (const char* ext : {".TL?", ".CR?"}) {
    const std::string mask = prefix + "????" + ext;
    if (plat::fs().fileExists(mask)) CollectEmptyFiles(mask, candidates);
  }
  if (candidates.empty()) {
    AskAndLog(op + kFilesNotFound, Caption(), plat::MB_OK);
    return;
  }

  if (AskAndLog(listing(candidates), op, plat::MB_OKCANCEL | plat::MB_ICONINFORMATION | plat::MB_DEFBUTTON2) !=
      plat::IDOK)
    return;

  std::vector<std::string> files;  // every candidate, also those the listing left out
  for (const auto& file : candidates) files.push_back(folder + file.Name);

  // The last question is not journaled.
  if (plat::ui().messageBox(kLastChanceFiles, op + kAllReady, kQuestion) != plat::IDYES) return;

  if (ShellFileOp(this, plat::FO_DELETE, plat::FOF_SIMPLEPROGRESS, plat::joinNulList(files), "",
                  op + monthLabel(WorkMonth)))
    AskAndLog(op + kOk, Caption(), plat::MB_OK);
  else
    AskAndLog(op + kDeleteError, Caption(), plat::MB_ICONERROR);
}
