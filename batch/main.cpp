// talvero-batch: the headless driver. Runs the program from the current
// folder like the desktop program (start-up, first activation), then one
// menu command, printing every dialog as a line and taking the operator's
// answers from a script (headless/ScriptedUi.h).

#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/ProgramEntry.h"
#include "app/Version.h"
#include "batch/CommandLine.h"
#include "headless/ScriptedUi.h"
#include "platform/Ports.h"
#include "platform/SystemPorts.h"

namespace {

// Exit statuses.
constexpr int kRan = 0;
constexpr int kEndedAtStart = 1;
constexpr int kUsage = 2;
constexpr int kHidden = 3;
constexpr int kAnswerMissing = 4;
constexpr int kCommandFailed = 5;

int usageError(const std::string& message) {
  std::cerr << "talvero-batch: " << message << "\n"
            << "Try 'talvero-batch --help'.\n";
  return kUsage;
}

// Whether `command` names a menu item with a handler. The menu tree exists
// from the window's construction on, so this is known before start-up runs
// (and before it prints or creates anything).
bool isMenuCommand(const std::string& command) {
  TBackFrm probe;
  const MenuItem* item = probe.FindItem(command);
  return item != nullptr && static_cast<bool>(item->onClick);
}

// Start-up, first activation and the command; the exit status before a
// missing answer is taken into account.
int run(const CommandLine& cl, ScriptedUi& ui) {
  if (auto installed = plat::installSystemPorts(plat::systemConfigDir(cl.configDir)); !installed.ok()) {
    ui.showException(installed.error().message);
    return kEndedAtStart;
  }

  std::unique_ptr<TBackFrm> window;
  try {
    window = CreateMainWindow();
    if (!window) return kEndedAtStart;
    window->FormActivate();
  } catch (const std::exception& e) {
    ui.showException(e.what());
    return kEndedAtStart;
  }
  if (window->IsClosed()) return kEndedAtStart;
  if (cl.command == "start") return kRan;

  if (!window->IsItemShown(cl.command)) {
    std::cerr << "talvero-batch: the menu item " << cl.command << " is hidden by the settings\n";
    return kHidden;
  }
  // An exception the command lets out is shown as the desktop program shows
  // it; the window stays usable, but the command failed.
  const bool ended = RunGuarded(window->FindItem(cl.command)->onClick);
  return !ended || window->CommandFailed ? kCommandFailed : kRan;
}

}  // namespace

int main(int argc, char** argv) {
  plat::prepareConsole();
  const auto parsed = parseCommandLine(plat::commandLineArguments(argc, argv));
  if (!parsed.ok()) return usageError(parsed.error().message);
  const CommandLine& cl = *parsed;
  if (cl.action == CommandLine::Action::Help) {
    std::cout << usageText();
    return kRan;
  }
  if (cl.action == CommandLine::Action::Version) {
    std::cout << "talvero-batch " << talvero::kVersion << " (" << talvero::kProductName << ")\n";
    return kRan;
  }
  if (cl.command != "start" && !isMenuCommand(cl.command))
    return usageError("unknown command " + cl.command);

  auto answers = AnswerScript::open(cl.answers);
  if (!answers.ok()) return usageError(answers.error().message);

  ScriptedUi ui(std::cout, std::move(answers).value());
  ui.setPictureFiles(cl.htmlPath, cl.pngPath);
  plat::ports().ui = &ui;
  const int status = run(cl, ui);
  plat::ports().ui = nullptr;

  // A missing answer outranks "ran" and "ended at start-up": either outcome
  // was decided by a refusal the script never gave. Only a command that is
  // not there to run (2) says more.
  if (status == kUsage) return status;
  if (ui.answerMissing()) {
    std::cerr << "talvero-batch: a dialog went without its answer (see NOANSWER / BADANSWER)\n";
    return kAnswerMissing;
  }
  if (status == kRan && ui.pictureFailed()) return kCommandFailed;
  return status;
}
