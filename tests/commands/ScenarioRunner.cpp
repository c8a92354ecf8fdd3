/*
 * Runs a table of scenarios, giving each row a fresh station, and compares what its steps print
 * and journal with what the row expects. Every row first passes the check for reasons to leave it
 * out, which also carries out its preparation, so that check must come before the steps. Steps
 * then run in order on the same station; dialogs are compared step by step, while the expected
 * journal lines pile up for one comparison at the end. For a way on the real clock, values that
 * depend on today are masked on both sides.
 */
#include "ScenarioRunner.h"

#include <gtest/gtest.h>

#include <iostream>
#include <regex>
#include <sstream>

#include "platform/CodePage.h"

namespace scenarios {

// `archiving` must end with its own line break, because the next section header is appended
// straight after it; `more` comes last so that it can open sections of its own.
std::string Settings::ini() const {
  auto flag = [](bool b) { return b ? "1" : "0"; };
  return std::string("[Сохранение]\nСохранение=1\nПуть=") + saveDir + "\nСырые=" + flag(saveRaw) +
         "\nЗапрос сырых=" + flag(askRaw) + "\nСырые отдельно=" + flag(rawSeparately) +
         "\n[Архивация]\n" + archiving + "[Удаление]\nВсе=" + flag(removeAll) + "\nСырые=1\nКорзина=" +
         flag(recycle) + "\n" + more;
}

// The stamp is the fixed clock's; a way on the real clock has it masked by withoutTimeStamps()
// before the comparison.
ExpectedRun monthChosen() {
  return {line("MONTH\t2004-03\t2004-03"), line(std::string("CAPTION\t") + kCaption),
          journalLine(" <05-04-04 14:03:27> ")};
}

std::string wayName(const testing::TestParamInfo<Way>& info) { return info.param.name; }

namespace {

// A program on the real clock proposes today's month and stamps the journal
// with today's time: both are taken out of what is compared.
std::string withoutProposal(const std::string& dialogLines) {
  // Drops only the first field, the proposal, so the month chosen is still compared:
  // "MONTH\t2004-03\t2004-03" becomes "MONTH\t2004-03".
  static const std::regex proposal(R"(^MONTH\t[^\t\n]*\t)", std::regex::multiline);
  return std::regex_replace(dialogLines, proposal, "MONTH\t");
}

std::string withoutTimeStamps(const std::string& journal) {
  // A stamp counts only when it fills a whole line. The lookahead leaves the closing CR LF
  // unconsumed, so that it can open the match of a stamp on the very next line.
  static const std::regex stamp(R"((^|\r\n) <\d\d-\d\d-\d\d \d\d:\d\d:\d\d> (?=\r\n|$))");
  return std::regex_replace(journal, stamp, "$1 <time stamp> ");
}

// Answer lines `medium A: disk2` name a diskette of the station by its
// host-relative folder; the program is given the folder's host path.
std::string withDisketteHostPaths(const std::string& answers, const Station& station) {
  // The path part is required, so a bare `medium A:`, which takes the diskette out, passes through
  // unchanged.
  static const std::regex medium(R"(^(medium +[A-Za-z]:) +(\S.*)$)", std::regex::icase);
  std::istringstream lines(answers);
  std::string resolved, answer;
  std::smatch named;
  while (std::getline(lines, answer)) {
    // `named` points into `answer`, so both captures are copied out before the assignment
    // overwrites it.
    if (std::regex_match(answer, named, medium)) answer = named[1].str() + " " + station.host(named[2].str());
    resolved += answer + "\n";
  }
  return resolved;
}

// Why the row cannot run this way ("" when it can): a step the way cannot
// give, or a preparation the platform cannot give.
std::string reasonToLeaveOut(const Scenario& scenario, const Way& way, Station& station) {
  // Every step is asked before the preparation runs: one step that cannot be given leaves out the
  // whole row.
  for (const Step& step : scenario.steps)
    if (std::string why = way.cannot ? way.cannot(step) : ""; !why.empty()) return why;
  try {
    if (scenario.prepare) scenario.prepare(station);
  } catch (const NotHere& e) {
    // Only NotHere turns into a reason; any other exception from a preparation goes on to the
    // caller.
    return e.what();
  }
  return {};
}

}  // namespace

void runScenarios(const std::vector<Scenario>& table, const Way& way) {
  for (const auto& scenario : table) {
    SCOPED_TRACE(scenario.name);
    Station station(scenario.settings.ini());
    if (const std::string why = reasonToLeaveOut(scenario, way, station); !why.empty()) {
      std::cout << "[  LEFT OUT ] " << scenario.name << " (" << way.name << "): " << why << "\n";
      continue;
    }
    std::vector<std::string> journal;
    for (size_t i = 0; i < scenario.steps.size(); ++i) {
      const Step& step = scenario.steps[i];
      SCOPED_TRACE("step " + std::to_string(i + 1) + ": " + step.command);
      if (step.before) step.before(station);
      // The table's rows are shared by all ways, so the host paths go into a copy of the step.
      Step onHost = step;
      onHost.answers = withDisketteHostPaths(step.answers, station);
      std::string dialog = way.run(station, onHost);
      std::string expected = testing_support::joined(testing_support::dialogLines(step.expect));
      if (way.realClock) {
        dialog = withoutProposal(dialog);
        expected = withoutProposal(expected);
      }
      EXPECT_EQ(dialog, expected);
      const auto stepJournal = testing_support::journalLines(step.expect);
      journal.insert(journal.end(), stepJournal.begin(), stepJournal.end());
    }
    const auto expectedJournal = plat::utf8ToCp1251(testing_support::joined(journal, "\r\n"));
    // A failure here returns from runScenarios() and so ends the remaining rows too, unlike the
    // EXPECT checks, which let the run go on.
    ASSERT_TRUE(expectedJournal.has_value());
    const std::string journalFile = station.host("c/STATION/ARCHIVE/2004/200403.LOG");
    if (way.realClock)
      EXPECT_EQ(withoutTimeStamps(testing_support::readHostFile(journalFile)), withoutTimeStamps(*expectedJournal));
    else
      EXPECT_EQ(testing_support::readHostFile(journalFile), *expectedJournal);
    if (scenario.check) scenario.check(station);
  }
}

}  // namespace scenarios
