// The scenario tables run through the headless driver program: each step
// starts talvero-batch in the station's program folder with the station's
// settings folder and an answers file (the start-up's operator check, then
// the step's answers), and its printed lines after the start-up are the
// step's dialog.
#include <gtest/gtest.h>

#include "ScenarioRunner.h"
#include "support/Subprocess.h"

namespace scenarios {

namespace {

std::string runThroughDriver(Station& station, const Step& step) {
  station.shareDrives();
  const auto answers = station.tmp.write("answers.txt", "ok\ntext 27612\n" + step.answers);
  testing_support::ProcessRequest batch;
  batch.argv = {testing_support::programPath("talvero-batch"), "--config-dir", station.configFolder(), "--answers",
                answers.string(), step.command};
  batch.workingDir = station.host("c/STATION/BACKUP");
  const testing_support::ProcessResult ran = testing_support::runProcess(batch);
  // 0: the command ran with every dialog answered; 5: and said it failed
  // in part (the dialog lines tell how).
  EXPECT_TRUE(ran.status == 0 || ran.status == 5) << "status " << ran.status << "\n" << ran.err << ran.out;
  if (step.failed) {
    EXPECT_EQ(ran.status, *step.failed ? 5 : 0) << ran.err;
  }
  // The start-up ends with the operator check's input line.
  const size_t input = ran.out.rfind("INPUT\t", 0) == 0 ? 0 : ran.out.find("\nINPUT\t");
  if (input == std::string::npos) return ran.out;
  const size_t end = ran.out.find('\n', input + 1);
  return end == std::string::npos ? std::string() : ran.out.substr(end + 1);
}

}  // namespace

Way throughDriver() {
  Way way;
  way.name = "Driver";
  way.run = runThroughDriver;
  way.cannot = [](const Step& step) -> std::string {
    if (step.cancelProgressAt != 0) return "a progress window cancelled: the driver's answers have no word for it";
    if (step.actsWhileAsked) return "a file changed while a question is open: only this process sees the question open";
    return {};
  };
  way.realClock = true;
  return way;
}

}  // namespace scenarios
