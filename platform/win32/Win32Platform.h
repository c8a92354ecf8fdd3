// The Win32 implementation of the ports (all but Ui) and its set-up.
//
// Paths are the machine's own: drive letters, the current folder and the
// drive types are Windows'. The configuration folder holds the settings
// files read by name (GetPrivateProfileString's bare names).
#pragma once

#include <optional>
#include <string>

#include "platform/Expected.h"
#include "platform/Ports.h"

namespace plat::win32 {

FileSystem& win32FileSystem();
Volumes& win32Volumes();
Shell& win32Shell();

/// The configuration folder: `option` when given, else %TALVERO_CONFIG_DIR%,
/// else the Windows folder (where GetPrivateProfileString looks for a file
/// named bare).
std::string configDir(const std::string& option = "");

/// Installs the Win32 file system, volumes, clock, libraries and shell into
/// ports() (the Ui is the front end's).
Status install(const std::string& configDir);

/// The configuration folder in use.
const std::string& installedConfigDir();

}  // namespace plat::win32
