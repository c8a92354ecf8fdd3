// The set-up of the platform's own ports, as the front ends call it: the
// build links the POSIX layer (platform/posix) or the Win32 layer
// (platform/win32), each answering these two.
#pragma once

#include <string>
#include <vector>

#include "platform/Expected.h"

namespace plat {

/// The configuration folder: `option` (a --config-dir) when given, else the
/// platform's own (see PosixPlatform.h, Win32Platform.h).
std::string systemConfigDir(const std::string& option = "");

/// Installs the platform's file system, volumes, clock, libraries and shell
/// into ports() (the Ui is the front end's), reading its settings from
/// `configDir`. Fails, installing nothing, with a message for the operator
/// (the program cannot start).
Status installSystemPorts(const std::string& configDir);

/// The program's arguments in UTF-8, without the program's name (Windows
/// hands argv over in the ANSI code page: the layer takes the wide command
/// line instead).
std::vector<std::string> commandLineArguments(int argc, char** argv);

/// Makes the console show the program's UTF-8 output as it is (a no-op
/// where terminals speak UTF-8 already).
void prepareConsole();

}  // namespace plat
