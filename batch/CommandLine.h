// The headless driver's command line:
//   talvero-batch [--config-dir DIR] [--answers FILE|-] [--html FILE] [--png FILE] COMMAND
//   talvero-batch --help | --version
// Options may also be written --config-dir=DIR and --answers=FILE.
#pragma once

#include <string>
#include <vector>

#include "platform/Expected.h"

struct CommandLine {
  enum class Action { Run, Help, Version };
  Action action = Action::Run;
  std::string configDir;  // "" = the usual search (environment, XDG)
  std::string answers;    // "" = no answers, "-" = standard input, else a file
  std::string command;    // "start" or a menu item name
  std::string htmlPath;   // where a picture shown is also written as HTML ("" = not)
  std::string pngPath;    // ... and as PNG
};

/// Parses the arguments after the program name; fails with the usage error.
plat::Expected<CommandLine> parseCommandLine(const std::vector<std::string>& args);

/// The text of --help.
std::string usageText();
