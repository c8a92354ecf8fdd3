// The archiving scenarios' phrases, in the words of support/ExpectedRun.h,
// and the checks of what a run of talvero-batch leaves.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/ExpectedRun.h"
#include "support/StationScenario.h"

namespace archcmd {

using testing_support::Expected;
using testing_support::ExpectedRun;
using testing_support::journaledBox;
using testing_support::journalLine;
using testing_support::line;
using testing_support::plainBox;
using testing_support::operatorCheck;
using testing_support::seq;
using testing_support::dialogLines;
using testing_support::journalLines;
using testing_support::joined;

/// Checks the journal's bytes: a time-stamp line (when `withStamp`), then
/// the lines of `expected` (UTF-8), each in Windows-1251 and ended by CR LF.
void expectJournal(const std::string& journalBytes, const std::vector<std::string>& expected,
                   bool withStamp = true);

// Texts of March 2004 on the sample station.
inline const std::string kCaption = "Архивация:Март-2004";
inline const std::string kAppTitle = "Архивация данных Тальвира (посв. АЭ 31475)";
inline const std::string kR = "Создание/обновление архива ZIP с результатами обработки";
inline const std::string kW = "Создание/обновление архива ZIP с \"сырыми\" данными";
inline const std::string kInsertA = "Вставьте дискету в дисковод A";

/// The month dialog choosing 2004-03 and the caption BeginOperation sets.
ExpectedRun begin();
Expected p1(int answer = 1);
Expected p2(int answer = 1);
Expected w0(int answer = 6);
/// R6 and W6 with the numbers of files added and in the archive.
Expected r6(int added, int total);
Expected w6(int added, int total);
Expected c1(bool update = false);
/// The multi-volume writer's prompt for disk n (not journaled).
Expected spanDisk(int n, int answer = 1);
/// The shell's copy of a half's archive: journal line, SHELL line, ":OK".
ExpectedRun copied(bool results, const std::string& zipDir);
/// The shell's deletion of a half's intermediate archive with the trash
/// question answered yes.
ExpectedRun deleted(bool results, bool recycle);

/// A 2.88 MB diskette: the sample month's raw archive (about 1.8 MB) fills
/// more than a 1.44 MB one, so the scenarios that carry a whole month onto
/// one diskette put this one in A:.
inline constexpr uint64_t kWholeMonthDiskette = 2949120;

/// Files of the sample month in the results and raw-data halves.
int resultFiles(const scenario::Station& s);
int rawFiles(const scenario::Station& s);

}  // namespace archcmd
