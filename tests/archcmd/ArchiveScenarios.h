// The vocabulary of the archiving scenarios: the steps a scenario expects
// (boxes, which are journaled or not, other dialog lines, journal-only
// lines), turned into the dialog lines and journal lines of the run.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/StationScenario.h"

namespace archcmd {

/// One expected step of a run.
struct Step {
  enum class Kind { Box, Line, Journal };
  Kind kind = Kind::Line;
  std::string caption, text;  // Box
  unsigned flags = 0;         // Box
  int answer = 1;             // Box: IDOK 1, IDCANCEL 2, IDYES 6, IDNO 7
  bool journaled = true;      // Box
  std::string line;           // Line: the dialog line; Journal: the journal line
};

/// A box through AskAndLog (dialog line and journal line).
Step box(const std::string& caption, const std::string& text, unsigned flags, int answer = 1);
/// A box that is not journaled (the component's and the plain prompts).
Step plainBox(const std::string& caption, const std::string& text, unsigned flags, int answer = 1);
/// A dialog line as printed (SHELL, MONTH, MSG, ERROR...), not journaled.
Step line(const std::string& text);
/// A line written to the journal only.
Step logged(const std::string& text);

/// The steps and runs of steps given, in order, as one run.
inline void append(std::vector<Step>& steps, const Step& step) { steps.push_back(step); }
inline void append(std::vector<Step>& steps, const std::vector<Step>& more) {
  steps.insert(steps.end(), more.begin(), more.end());
}
template <class... Parts>
std::vector<Step> seq(const Parts&... parts) {
  std::vector<Step> steps;
  (append(steps, parts), ...);
  return steps;
}

std::vector<std::string> dialogLines(const std::vector<Step>& steps);
std::vector<std::string> journalLines(const std::vector<Step>& steps);

/// Lines joined by "\n", for comparisons that print readably.
std::string joined(const std::vector<std::string>& lines);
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
std::vector<Step> begin();
Step p1(int answer = 1);
Step p2(int answer = 1);
Step w0(int answer = 6);
/// R6 and W6 with the numbers of files added and in the archive.
Step r6(int added, int total);
Step w6(int added, int total);
Step c1(bool update = false);
/// The multi-volume writer's prompt for disk n (not journaled).
Step spanDisk(int n, int answer = 1);
/// The shell's copy of a half's archive: journal line, SHELL line, ":OK".
std::vector<Step> copied(bool results, const std::string& zipDir);
/// The shell's deletion of a half's intermediate archive with the trash
/// question answered yes.
std::vector<Step> deleted(bool results, bool recycle);

/// A 2.88 MB diskette: the sample month's raw archive (about 1.8 MB) fills
/// more than a 1.44 MB one, so the scenarios that carry a whole month onto
/// one diskette put this one in A:.
inline constexpr uint64_t kWholeMonthDiskette = 2949120;

/// Files of the sample month in the results and raw-data halves.
int resultFiles(const scenario::Station& s);
int rawFiles(const scenario::Station& s);

}  // namespace archcmd
