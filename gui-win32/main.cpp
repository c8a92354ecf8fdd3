// talvero.exe: the Windows desktop program. Starts from the current folder
// (the station's program folder), probes for the processing software's
// window, creates the main window and runs until it closes. The exit status
// is 1 when the start-up or the first activation ends the program (as
// talvero-batch), 0 otherwise.

#include "app/ProgramEntry.h"
#include "platform/Ports.h"
#include "platform/SystemPorts.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "gui-win32/MainWindow.h"
#include "gui-win32/Win32Ui.h"
#include "gui-win32/WideText.h"

namespace {

constexpr int kRan = 0;
constexpr int kEndedAtStart = 1;
constexpr int kUsage = 2;

const char* const kUsageText =
    "talvero [--config-dir DIR] [--trace FILE]\n"
    "\n"
    "Run it from the station's program folder; every command is in its menu.\n"
    "--config-dir DIR reads AE_STN.INI and TALVERO.INI from DIR.\n"
    "--trace FILE also writes every dialog as a line to FILE, in the headless\n"
    "driver's format (appended).";

// The value of an option given as "--name VALUE" or "--name=VALUE".
bool optionValue(const std::vector<std::string>& args, size_t& i, const std::string& name, std::string& value) {
  if (args[i] == name && i + 1 < args.size()) {
    value = args[++i];
    return true;
  }
  if (args[i].rfind(name + "=", 0) == 0) {
    value = args[i].substr(name.size() + 1);
    return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  wingui::Win32Ui ui;
  plat::ports().ui = &ui;
  std::string configDir, tracePath;
  const std::vector<std::string> args = plat::commandLineArguments(argc, argv);
  for (size_t i = 0; i < args.size(); ++i) {
    if (!optionValue(args, i, "--config-dir", configDir) && !optionValue(args, i, "--trace", tracePath)) {
      // A program without a console answers its command line in a box.
      ui.showMessage(kUsageText);
      return args[i] == "--help" ? kRan : kUsage;
    }
  }
  std::ofstream trace;
  if (!tracePath.empty()) {
    trace.open(std::filesystem::path(wingui::wide(tracePath)), std::ios::app | std::ios::binary);
    if (!trace) {
      ui.showMessage("talvero: cannot write the trace file " + tracePath);
      return kUsage;
    }
    ui.setTrace(&trace);
  }

  if (auto installed = plat::installSystemPorts(plat::systemConfigDir(configDir)); !installed.ok()) {
    ui.showException(installed.error().message);
    return kEndedAtStart;
  }
  // A start-up that throws is shown; without a form (the processing
  // software is running) the program ends.
  std::unique_ptr<TBackFrm> form;
  if (!RunGuarded([&form] { form = CreateMainWindow(); }) || !form) return kEndedAtStart;

  int status = kRan;
  {
    wingui::MainWindow window(*form, ui);
    window.run();
    // Closed by the first activation: the program never got to work.
    if (window.endedAtStart()) status = kEndedAtStart;
  }
  plat::ports().ui = nullptr;
  return status;
}
