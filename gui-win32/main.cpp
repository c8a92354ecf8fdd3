// talvero.exe: the Windows desktop program. Starts from the current folder
// (the station's program folder), probes for the processing software's
// window, creates the main window and runs until it closes. The exit status
// is 1 when the start-up or the first activation ends the program (as
// talvero-batch), 0 otherwise.

#include "app/ProgramEntry.h"
#include "platform/Ports.h"
#include "platform/SystemPorts.h"

#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "gui-win32/MainWindow.h"
#include "gui-win32/Win32Ui.h"

namespace {

constexpr int kRan = 0;
constexpr int kEndedAtStart = 1;
constexpr int kUsage = 2;

const char* const kUsageText =
    "talvero [--config-dir DIR]\n"
    "\n"
    "Run it from the station's program folder; every command is in its menu.\n"
    "--config-dir DIR reads AE_STN.INI and TALVERO.INI from DIR.";

}  // namespace

int main(int argc, char** argv) {
  wingui::Win32Ui ui;
  plat::ports().ui = &ui;
  std::string configDir;
  const std::vector<std::string> args = plat::commandLineArguments(argc, argv);
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--config-dir" && i + 1 < args.size()) {
      configDir = args[++i];
    } else if (args[i].rfind("--config-dir=", 0) == 0) {
      configDir = args[i].substr(13);
    } else {
      // A program without a console answers its command line in a box.
      ui.showMessage(kUsageText);
      return args[i] == "--help" ? kRan : kUsage;
    }
  }

  if (auto installed = plat::installSystemPorts(plat::systemConfigDir(configDir)); !installed.ok()) {
    ui.showException(installed.error().message);
    return kEndedAtStart;
  }
  std::unique_ptr<TBackFrm> form;
  try {
    form = CreateMainWindow();
  } catch (const std::exception& e) {
    ui.showException(e.what());
    return kEndedAtStart;
  }
  if (!form) return kEndedAtStart;  // the processing software is running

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
