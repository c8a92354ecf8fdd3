// The month journal ARCHIVE\yyyy\yyyymm.LOG and the boxes that go into it.
//
// Lines are Windows-1251 text ending in CR LF; a CR inside a text stays in
// its line. The file is opened and closed per line, so it can be read or
// copied between lines. A journal that cannot be written costs a beep, never
// a box: the command goes on.

#include <algorithm>
#include <cerrno>
#include <string>
#include <string_view>
#include <vector>

#include "app/frmBack.h"
#include "monthdata/CheckedFiles.h"
#include "monthdata/MonthPaths.h"
#include "platform/CodePage.h"
#include "platform/DateTime.h"
#include "platform/Ports.h"
#include "platform/WinPath.h"

namespace {

constexpr size_t kCaptionLimit = 255;  // characters of a caption kept in the journal

// Length of the UTF-8 sequence that starts with `lead` (1 for a stray byte).
size_t sequenceLength(unsigned char lead) {
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  if (lead >= 0xE0) return lead <= 0xEF ? 3 : 1;
  if (lead >= 0xC2) return 2;
  return 1;
}

// The line in Windows-1251. A character the code page lacks (a file name
// written on Linux, say) becomes '?': the line, with the operator's answer,
// is worth more than one exact character. `exact` tells whether it happened.
std::string toJournalBytes(std::string_view line, bool& exact) {
  if (auto whole = plat::utf8ToCp1251(line)) {
    exact = true;
    return *whole;
  }
  exact = false;
  std::string bytes;
  for (size_t i = 0; i < line.size();) {
    const size_t n = std::min(sequenceLength(static_cast<unsigned char>(line[i])), line.size() - i);
    const auto one = plat::utf8ToCp1251(line.substr(i, n));
    bytes += one && one->size() == 1 ? *one : std::string("?");
    i += n;
  }
  return bytes;
}

}  // namespace

bool TBackFrm::BeginOperation() {
  const std::string yearFolder = archiveYearFolder(WorkMonth);
  // Two programs on one month would each mark and delete what the other is
  // still copying or packing: the month, named by its journal, is held for
  // the command. The lock file lives elsewhere; the journal need not exist.
  // A lock that cannot be made at all (no drive) is left to the steps below.
  const std::string journal = yearFolder + plat::formatDateTime("yyyymm", WorkMonth) + ".LOG";
  monthLock_ = plat::fs().lockExclusive(journal);
  if (!monthLock_ && plat::lastError().code == EWOULDBLOCK) {
    plat::ui().messageBox("Данные" + plat::formatDateTime(":mmmm-yyyy", WorkMonth) +
                              " обрабатываются другой программой.\nПовторите команду после её окончания.",
                          plat::ui().applicationTitle(), plat::MB_ICONERROR);
    return false;
  }
  if (!plat::fs().directoryExists(yearFolder) && !plat::fs().forceDirectories(yearFolder)) {
    plat::ui().messageBox(yearFolder + ":Не могу создать папку", "ARCHIVE\\", plat::MB_ICONERROR);
    return false;
  }
  SetCaption("Архивация" + plat::formatDateTime(":mmmm-yyyy", WorkMonth));
  JournalFileName = journal;
  journalFailureTold_ = false;
  JournalWrite(plat::formatDateTime(" <dd-mm-yy hh:nn:ss> ", plat::clock().now()));
  RecoverInterruptedDeletions();
  return true;
}

void TBackFrm::RecoverInterruptedDeletions() {
  // A deletion killed half-way may have left files moved aside where no
  // command sees them: they come back before anything looks at the month.
  // A month folder deleted whole was moved aside in the folder above it.
  std::vector<plat::LeftEntry> putBack;
  auto recover = [&](const std::string& folder, bool below) {
    if (folder.empty() || !plat::fs().directoryExists(folder)) return;
    for (auto& entry : plat::shell().recoverInterruptedDeletions(folder, below)) putBack.push_back(std::move(entry));
  };
  for (bool results : {true, false}) {
    const std::string month = RootDir + MonthFolder(results, WorkMonth);
    recover(plat::extractFilePath(plat::excludeTrailingBackslash(month)), false);
    recover(month, true);
  }
  recover(ZipIntermediateDir, true);
  if (!putBack.empty()) AskAndLog(PutBackFilesText(putBack), Caption(), plat::MB_ICONWARNING);
}

int TBackFrm::AskAndLog(const std::string& text, const std::string& caption, unsigned flags) {
  // The box comes first, so the journal holds the operator's real answer;
  // the box shows the whole caption, the journal its first 255 characters.
  const int answer = plat::ui().messageBox(text, caption, flags);
  JournalWrite(plat::utf8Prefix(caption, kCaptionLimit) + "\t" + text + "\t" + std::to_string(answer));
  return answer;
}

void TBackFrm::JournalWrite(const std::string& line) {
  // No journal selected yet, or its folder gone since: the line is dropped.
  if (JournalFileName.empty()) return;
  const std::string folder = plat::extractFilePath(JournalFileName);
  if (folder.empty() || !plat::fs().directoryExists(folder)) return;

  bool exact = true;
  const std::string bytes = toJournalBytes(line, exact) + "\r\n";
  bool written = false;
  if (auto file = plat::fs().open(JournalFileName, plat::OpenMode::Append)) {
    const auto size = static_cast<int64_t>(bytes.size());
    written = file->write(bytes.data(), size) == size;
    written = file->close() && written;
  }
  // A failed write, or a line that could not be kept exactly, is marked by
  // the warning beep; a journal that cannot be written at all is also said,
  // once in a command, since the command's record is being lost.
  if (!written || !exact) plat::ui().messageBeep(plat::MB_ICONEXCLAMATION);
  if (!written && !journalFailureTold_) {
    journalFailureTold_ = true;
    const std::string why = plat::lastError().message;
    plat::ui().messageBox("Журнал " + JournalFileName + " не записывается" + (why.empty() ? "" : ": " + why) +
                              ".\rВопросы и ответы этой команды в нем не сохранятся.",
                          plat::ui().applicationTitle(), plat::MB_ICONWARNING);
  }
}
