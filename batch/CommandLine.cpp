/*
 * Reads the argument list once from left to right and fills a CommandLine, or returns an error
 * text that main prints before ending with status 2. The pass stops at the first error and at the
 * first help or version request, so nothing after that point is looked at. Options with a value
 * are offered to takeValue one name at a time, and an argument none of them claims is either an
 * unknown option or the command. Whether the command exists is left to main, which has the menu
 * tree to ask.
 */
#include "batch/CommandLine.h"

namespace {

// "--name VALUE" or "--name=VALUE" at args[i]: whether it is that option
// (the value taken, i advanced past it); fails when the value is missing.
plat::Expected<bool> takeValue(const std::vector<std::string>& args, size_t& i, const std::string& name,
                               std::string& value) {
  const std::string& arg = args[i];
  if (arg == name) {
    if (i + 1 >= args.size()) return plat::failure(name + " needs a value");
    // The next argument is taken whatever it looks like: "--html --png" stores "--png" as the HTML
    // path. i stays on the value, and the caller's ++i steps past it.
    value = args[++i];
  } else if (arg.rfind(name + "=", 0) == 0) {
    // Cuts at the first "=" only, so "--html=a=b" gives "a=b".
    value = arg.substr(name.size() + 1);
  } else {
    return false;
  }
  // An empty value is refused because "" in CommandLine means that the option was not given.
  if (value.empty()) return plat::failure(name + " needs a value");
  return true;
}

}  // namespace

plat::Expected<CommandLine> parseCommandLine(const std::vector<std::string>& args) {
  CommandLine result;
  bool haveCommand = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--help" || arg == "-h") {
      // Returns before the check for a command, so help needs none; an error further left, as in
      // "--bogus --help", still wins.
      result.action = CommandLine::Action::Help;
      return result;
    }
    if (arg == "--version") {
      result.action = CommandLine::Action::Version;
      return result;
    }
    // An option given twice is no error: the later value overwrites the earlier one.
    auto configDir = takeValue(args, i, "--config-dir", result.configDir);
    if (!configDir.ok()) return configDir.error();
    if (*configDir) continue;
    auto answers = takeValue(args, i, "--answers", result.answers);
    if (!answers.ok()) return answers.error();
    if (*answers) continue;
    auto html = takeValue(args, i, "--html", result.htmlPath);
    if (!html.ok()) return html.error();
    if (*html) continue;
    auto png = takeValue(args, i, "--png", result.pngPath);
    if (!png.ok()) return png.error();
    if (*png) continue;
    // A lone "-" passes this test and is taken as the command; as the value of --answers it was
    // consumed above.
    if (arg.size() > 1 && arg[0] == '-') return plat::failure("unknown option " + arg);
    if (haveCommand) return plat::failure("only one command may be given (" + result.command + ", " + arg + ")");
    result.command = arg;
    haveCommand = true;
  }
  if (!haveCommand) return plat::failure("no command given");
  return result;
}

std::string usageText() {
  return "Usage: talvero-batch [--config-dir DIR] [--answers FILE|-] [--html FILE] [--png FILE]\n"
         "                     COMMAND\n"
         "       talvero-batch --help | --version\n"
         "\n"
         "Runs the program headless from the current folder (the station's program\n"
         "folder): start-up, first activation, then COMMAND. Every dialog is printed\n"
         "as one line (a report window as a REPORT line, then a TABLE line per table\n"
         "and a ROW line per row; a picture as a GRID line, then SUMMARY, LEGEND,\n"
         "CELL and ASIDE lines; neither takes an answer); answers are read from\n"
         "FILE (or standard input with -).\n"
         "\n"
         "COMMAND: start (start-up and first activation only) or a menu item:\n"
         "  idBackUp idBackupZip idUpdateZip idZIPCopy idClearEmpty idClearSimul\n"
         "  idRemoveComments idRemoveRaw idRemoveFiles idRemovePaths idZIPRemove\n"
         "  idCheckCopies idWhereKept idRestore idMonthOverview\n"
         "\n"
         "Options:\n"
         "  --config-dir DIR  folder of AE_STN.INI, TALVERO.INI and DRIVES.INI\n"
         "                    (default: $TALVERO_CONFIG_DIR, else\n"
         "                    $XDG_CONFIG_HOME/talvero, else ~/.config/talvero)\n"
         "  --answers FILE|-  the answers, one per line: ok cancel yes no yesall\n"
         "                    (or the number), text STRING, month YYYY-MM,\n"
         "                    medium A: /host/folder; # starts a comment.\n"
         "                    Without it every dialog that asks is refused.\n"
         "  --html FILE       also write each picture shown (idMonthOverview: the\n"
         "                    month at a glance) as a self-contained HTML page\n"
         "  --png FILE        ... and as a PNG image\n"
         "\n"
         "Exit status: 0 the command ran; 1 the program ended at start-up or first\n"
         "activation; 2 usage error; 3 the command's menu item is hidden by the\n"
         "settings; 4 an answer was missing; 5 the command failed in whole or in\n"
         "part (an error, files it could not save or mark).\n";
}
