// The program folder (Application.ExeName's folder) over the drive table.
//
// The executable's own folder when it lies on a drive. An installed program
// (/usr/bin) or one run from a build tree lies on no drive; then the
// station's program folder stands in: the folder the program was started
// in, the one the start-up checks for the workstation. Modules shipped with
// the program are still looked for by host path, where they were installed.
#pragma once

#include <string>

namespace plat::posix {

/// The host folder holding the running executable; "" when unknown.
std::string hostExecutableFolder();

/// The host folder the program's own modules are shipped in: the platform
/// library's folder (the executable's in a build tree, the private library
/// folder once installed), or the executable's when the platform is built
/// into it; "" when unknown.
std::string hostModuleFolder();

/// The program folder as a Windows path ending in '\'; never empty once the
/// platform is installed (the current folder lies on a drive).
std::string programFolder();

}  // namespace plat::posix
