// The POSIX implementation of the ports (all but Ui) and its set-up.
//
// The drive table (DRIVES.INI of the configuration folder) maps drive
// letters to host folders, the way Wine does; without it, C: is "/" and
// fixed. The current folder is the host working folder seen through the
// longest drive folder that contains it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/Expected.h"
#include "platform/Ports.h"

namespace plat::posix {

struct DriveEntry {
  char letter = 'C';
  std::string hostPath;           // folder that is the drive's root ("" = no medium)
  unsigned type = 3;              // DRIVE_* value
  std::optional<uint64_t> capacity;
};

/// The configuration folder: `option` when given, else $TALVERO_CONFIG_DIR,
/// else $XDG_CONFIG_HOME/talvero, else ~/.config/talvero.
std::string configDir(const std::string& option = "");

/// Installs the POSIX file system, volumes, clock, libraries and shell into
/// ports() (the Ui is the front end's). Reads DRIVES.INI from `configDir`
/// and maps the host working folder. Fails, installing nothing, with a
/// message for the operator (such as a working folder on no drive).
Status install(const std::string& configDir);

/// The configuration folder in use (host path).
const std::string& installedConfigDir();

/// Replaces the drive table (tests) and re-maps the current folder; when the
/// working folder lies on no drive of the new table, the current folder is
/// the first drive's root until setCurrentHostDir. Fails on invalid entries.
Status setDrives(const std::vector<DriveEntry>& drives);
std::vector<DriveEntry> drives();

/// Changes the host working folder (chdir, for tests); re-maps the current
/// folder. Fails when the folder cannot be entered or lies on no drive.
Status setCurrentHostDir(const std::string& hostDir);

}  // namespace plat::posix
