// talvero: the desktop program. Starts from the current folder (the
// station's program folder), probes for the processing software's window,
// creates the main window and runs until it closes.

#include <QApplication>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>

#include "app/ProgramEntry.h"
#include "app/Version.h"
#include "gui/DesktopShell.h"
#include "gui/MainWindow.h"
#include "gui/QtUi.h"
#include "platform/Expected.h"
#include "platform/posix/PosixPlatform.h"

namespace {

constexpr int kRan = 0;
constexpr int kEndedAtStart = 1;
constexpr int kUsage = 2;

struct Options {
  std::string configDir;
  std::string trace;
  bool help = false;
  bool version = false;
};

const char* const kUsageText =
    "Usage: talvero [--config-dir DIR] [--trace FILE] [Qt options]\n"
    "       talvero --help | --version\n"
    "\n"
    "The desktop program. Run it from the station's program folder (a folder\n"
    "directly below the workstation root); every command is in its menu.\n"
    "\n"
    "Options:\n"
    "  --config-dir DIR  read AE_STN.INI, TALVERO.INI and DRIVES.INI from DIR\n"
    "                    (default: $TALVERO_CONFIG_DIR, else\n"
    "                    $XDG_CONFIG_HOME/talvero, else ~/.config/talvero)\n"
    "  --trace FILE      also write every dialog as a line to FILE, in the\n"
    "                    format talvero-batch prints\n"
    "  --help, --version\n"
    "\n"
    "Start-up: the program does not start while the processing software's\n"
    "window (X11 window class \"_KLVT_\") exists on the X display named by\n"
    "$DISPLAY. Without an X display (Wayland without XWayland, Qt's offscreen\n"
    "platform with no $DISPLAY) that window cannot be seen: nothing is found\n"
    "and the program starts.\n";

// Our options; Qt's own (-platform, -display, ...) are left to QApplication.
plat::Expected<Options> parseOptions(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // "--name VALUE" or "--name=VALUE": whether arg is that option; a value
    // missing at the end of the line is named in `missing`.
    std::string missing;
    auto value = [&](const char* name, std::string& into) {
      const std::string prefix = std::string(name) + "=";
      if (arg == name) {
        if (i + 1 >= argc) {
          missing = name;
          return true;
        }
        into = argv[++i];
        return true;
      }
      if (arg.rfind(prefix, 0) == 0) {
        into = arg.substr(prefix.size());
        return true;
      }
      return false;
    };
    if (arg == "--help" || arg == "-h") options.help = true;
    else if (arg == "--version") options.version = true;
    else if (value("--config-dir", options.configDir) || value("--trace", options.trace)) {
      if (!missing.empty()) return plat::failure(missing + " needs a value");
    }
  }
  return options;
}

}  // namespace

int main(int argc, char** argv) {
  const auto parsed = parseOptions(argc, argv);
  if (!parsed.ok()) {
    std::cerr << "talvero: " << parsed.error().message << "\nTry 'talvero --help'.\n";
    return kUsage;
  }
  const Options& options = *parsed;
  if (options.help) {
    std::cout << kUsageText;
    return kRan;
  }
  if (options.version) {
    std::cout << "talvero " << talvero::kVersion << " (" << talvero::kProductName << ")\n";
    return kRan;
  }

  QApplication app(argc, argv);
  gui::QtUi ui;
  std::ofstream trace;
  if (!options.trace.empty()) {
    trace.open(options.trace, std::ios::app);
    if (!trace) {
      std::cerr << "talvero: cannot write the trace file " << options.trace << "\n";
      return kUsage;
    }
    ui.setTrace(&trace);
  }
  plat::ports().ui = &ui;

  if (auto installed = plat::posix::install(plat::posix::configDir(options.configDir)); !installed.ok()) {
    ui.showException(installed.error().message);
    return kEndedAtStart;
  }
  gui::installDesktopShell();

  // A start-up that throws is shown; without a form (the processing
  // software is running) the program ends.
  std::unique_ptr<TBackFrm> form;
  if (!RunGuarded([&form] { form = CreateMainWindow(); }) || !form) return kEndedAtStart;

  gui::MainWindow window(*form, ui);
  window.show();
  app.exec();
  // Closed by the first activation: the program never got to work.
  const int status = window.endedAtStart() ? kEndedAtStart : kRan;
  plat::ports().ui = nullptr;
  return status;
}
