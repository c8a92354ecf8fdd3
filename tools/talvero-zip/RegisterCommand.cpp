/*
 * Prints rows of the register of copies, either the media or one month's copies, deletions and
 * restores. registerCommand opens the register for reading, queries it, has the wherekept
 * functions build tables and passes them to printRows. checkRegisterArguments has to accept the
 * words first, because registerCommand uses them without testing again.
 */
#include "RegisterCommand.h"

#include <cstdio>

#include "commands/copies/WhereKeptReport.h"
#include "register/Register.h"

namespace {

constexpr int kDone = 0;
constexpr int kFailed = 1;

// YYYY-MM as the register keys months (yyyymm); nullopt when malformed.
std::optional<reg::MonthKey> monthOf(const std::string& text) {
  int year = 0, month = 0, length = 0;
  // %n stores how many characters were read and is not counted in the result of 2. "2004-3x" has
  // seven characters but reading stops after six, so it is refused.
  if (text.size() != 7 || std::sscanf(text.c_str(), "%4d-%2d%n", &year, &month, &length) != 2 || length != 7 ||
      month < 1 || month > 12 || year < 1000)
    return std::nullopt;
  // 2004-03 becomes 200403.
  return year * 100 + month;
}

// Puts kind in front of each row's fields, so scripts can tell the tables apart by the first
// field.
void printRows(const char* kind, const plat::ReportTable& table, const PrintLine& printLine) {
  for (const auto& row : table.rows) {
    std::vector<std::string> fields{kind};
    fields.insert(fields.end(), row.begin(), row.end());
    printLine(fields);
  }
}

}  // namespace

plat::Status checkRegisterArguments(const std::vector<std::string>& arguments) {
  if (arguments.empty() || arguments.size() > 2) return plat::failure("register: wrong number of arguments");
  if (arguments.size() == 2 && !monthOf(arguments[1]))
    return plat::failure("register: " + arguments[1] + " is no month YYYY-MM");
  return {};
}

int registerCommand(const std::vector<std::string>& arguments, const PrintLine& printLine) {
  const std::string path = windowsPathOf(arguments[0]);
  // Shared ending for a failed open or query: prints the ERROR line and answers the status to
  // return.
  const auto refused = [&](const plat::PlatformError& error) {
    printLine({"ERROR", "Реестр копий " + path + ": " + error.message + "."});
    return kFailed;
  };
  auto opened = reg::Register::openForReading(path);
  if (!opened.ok()) return refused(opened.error());
  // Refers into what opened holds, so opened must stay alive while copies is used.
  reg::Register& copies = **opened;

  if (arguments.size() == 1) {
    auto media = copies.mediaByOldestCheck();
    if (!media.ok()) return refused(media.error());
    printRows("MEDIUM", wherekept::mediaTable(*media), printLine);
    return kDone;
  }
  // Dereferenced unchecked: relies on checkRegisterArguments having accepted the month.
  const reg::MonthKey month = *monthOf(arguments[1]);
  // All three queries finish before the first row is printed, so a failing one yields only the
  // ERROR line, not half a listing.
  auto monthCopies = copies.copiesOf(month);
  if (!monthCopies.ok()) return refused(monthCopies.error());
  auto deletions = copies.deletionsOf(month);
  if (!deletions.ok()) return refused(deletions.error());
  auto restores = copies.restoresOf(month);
  if (!restores.ok()) return refused(restores.error());
  printRows("COPY", wherekept::copiesTable(*monthCopies), printLine);
  printRows("DELETION", wherekept::deletionsTable(*deletions), printLine);
  // Each restore, then what became of each of its files.
  for (const reg::RestoreFacts& restore : *restores) {
    printRows("RESTORE", wherekept::restoresTable({restore}), printLine);
    printRows("RESTORE_FILE", wherekept::restoredFilesTable(restore), printLine);
  }
  return kDone;
}
