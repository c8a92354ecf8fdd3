// The texts of "Восстановить…": the questions (what to restore, where to,
// from which copy, what to do with a file that differs) and what the
// restore did.
#pragma once

#include <string>
#include <vector>

#include "platform/WinTypes.h"
#include "register/RegisterFacts.h"
#include "zip/ZipExtract.h"

namespace restoretexts {

inline constexpr const char* kCaption = "Восстановление";

/// "результаты зондирования", "\"сырые\" данные зондирования".
const char* groupText(reg::Group group);
/// "Результаты", "\"Сырые\" данные": a group at the start of a line.
const char* groupTitle(reg::Group group);

std::string askGroup(reg::Group group, plat::TDateTime month);
std::string askMonthFolders(const std::vector<std::string>& folders);
std::string askOtherFolder();

/// A register's copy offered (newest first): what and where, its last check.
std::string offerCopy(reg::Group group, plat::TDateTime month, const reg::CopyRecord& copy, size_t number,
                      size_t count, const std::vector<std::string>& notOffered);
/// Every copy of the group was found wanting by its last check.
std::string noneOffered(reg::Group group, plat::TDateTime month, const std::vector<std::string>& notOffered);
std::string askSourcePath(reg::Group group, plat::TDateTime month);
std::string sourceNotFound(const std::string& path);

/// A differing file found where a restored one goes: both sizes and times.
std::string askReplace(const TExistingFile& existing);
/// The same question again: the file changed while it was asked about.
std::string askReplaceChanged(const TExistingFile& existing);
std::string askKeepBoth(const TExistingFile& existing, const std::string& besideName);

/// One name with why: "0403011A.RE1 (CRC-32 не совпадает)".
std::string namedWithReason(const std::string& name, const std::string& reason);
/// "3 (a, b, c)": how many, the first few named.
std::string counted(const std::vector<std::string>& names);

}  // namespace restoretexts
