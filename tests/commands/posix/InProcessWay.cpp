// The scenario tables run in this process: the program's start-up, first
// activation and menu item called here, on the POSIX ports with the
// scripted Ui and the fixed clock; and through the driver program too.
#include <gtest/gtest.h>

#include <filesystem>

#include "ScenarioRunner.h"
#include "app/ProgramEntry.h"

namespace scenarios {

std::string runCommand(Station& station, const std::string& command, const std::string& answers,
                       int cancelProgressAt, bool* failed) {
  // Start-up and first activation, as the headless driver runs them.
  // (Boxes answered by a chooser take no line of the script.)
  station.ports.answer(std::string(station.ports.boxesChosen() ? "" : "ok\n") + "text 27612\n" + answers);
  auto window = CreateMainWindow();
  EXPECT_NE(window, nullptr);
  if (!window) return {};
  window->FormActivate();
  EXPECT_FALSE(window->IsClosed()) << station.ports.output();
  station.ports.take();
  station.ports.cancelProgressAt(cancelProgressAt);
  MenuItem* item = window->FindItem(command);
  EXPECT_NE(item, nullptr);
  EXPECT_TRUE(item && window->IsItemShown(command)) << command;
  if (!item || !window->IsItemShown(command)) return {};
  // The answers' run lines act in the program folder, as the driver's do.
  const std::filesystem::path started = std::filesystem::current_path();
  std::filesystem::current_path(station.host("c/STATION/BACKUP"));
  // An exception the command lets out is shown as every front end shows it.
  RunGuarded(item->onClick);
  std::filesystem::current_path(started);
  if (failed) *failed = window->CommandFailed;
  return station.ports.take();
}

Way inProcess() {
  Way way;
  way.name = "InProcess";
  way.beside = true;
  way.run = [](Station& station, const Step& step) {
    bool failed = false;
    std::string dialog = runCommand(station, step.command, step.answers, step.cancelProgressAt, &failed);
    EXPECT_FALSE(station.ports.answerMissing());
    if (step.failed) {
      EXPECT_EQ(failed, *step.failed) << "the command counted as failed";
    }
    return dialog;
  };
  way.cannot = [](const Step& step) -> std::string {
    if (step.weighsHostTimes)
      return "files written in this process carry the host's time, its markers the fixed clock's April 2004: "
             "every archive would seem newer than its marker";
    return {};
  };
  return way;
}

std::vector<Way> scenarioWays() { return {inProcess(), throughDriver()}; }

}  // namespace scenarios
