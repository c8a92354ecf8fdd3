// The texts of "Проверить…": the register's copies of the month, the
// request for a medium, and what the check found. Its words for a copy's
// group, kind and outcome are the ones every command that names copies
// says ("Где хранится…", "Восстановить…", "Обзор месяца…").
#pragma once

#include <string>
#include <vector>

#include "commands/check/CopyCheck.h"
#include "platform/WinTypes.h"
#include "register/RegisterFacts.h"

namespace checktexts {

inline constexpr const char* kCaption = "Проверка копий";

/// "цела", "повреждена", "не найдена": a copy as its check found it.
const char* outcomeText(reg::Outcome outcome);
/// The outcome of a copy's last check, "не проверялась" when it has none.
const char* lastOutcomeText(const reg::CopyRecord& copy);
/// "результаты", "\"сырые\" данные".
const char* groupText(reg::Group group);
/// A copy's kind before its path: "папка", "архив", "копия архива",
/// "многотомный архив".
const char* kindText(reg::CopyKind kind);
/// A copy's kind said alone, where no path tells a saved folder from the
/// station's own: "папка на диске", "архив", "копия архива", "многотомный
/// архив".
const char* kindAloneText(reg::CopyKind kind);
/// "диск «PKBACK# 002»", "диск без метки".
std::string diskName(const reg::Medium& medium);
/// "диске «PKBACK# 002»", "диске без метки": where a copy lies.
std::string diskWhere(const reg::Medium& medium);
/// A copy as the operator knows it: "результаты: папка A:\RESULT\0403\",
/// "\"сырые\" данные: многотомный архив A:\200403RAW.ZIP".
std::string copyName(const reg::CopyRecord& copy);
/// The disks a copy lies on, each once (" на диске «PKBACK# 002»", " на
/// дисках «…», «…»"); "" for the archive where it was packed.
std::string mediaText(const reg::CopyRecord& copy);
/// What a volume holds, for the request of its medium: "папка
/// A:\RESULT\0403\", "архив 200403RAW.ZIP, том 2 из 3".
std::string volumeHolds(const reg::CopyRecord& copy, const reg::Volume& volume);

/// The register's copies of the month, each with its media and last check;
/// `superseded` older copies written over by a newer one at the same place,
/// `removed` archives the station's deletion removed.
std::string listing(plat::TDateTime month, const std::vector<reg::CopyRecord>& copies, size_t superseded,
                    size_t removed);

/// "3 (a, b, c)": how many, the first few named.
std::string counted(const std::vector<std::string>& names);

/// What the check found of each copy.
std::string findings(const std::vector<CopyCheck>& checks);
/// The station files whose marks were withdrawn, and those whose content
/// changed under an unchanged time ("" when none).
std::string withdrawn(const std::vector<std::string>& names);
std::string decayed(const std::vector<std::string>& names);

}  // namespace checktexts
