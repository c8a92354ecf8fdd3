// The shell's copy and delete on POSIX: masks and folders, replace and
// delete questions through the Ui port, copies written aside and renamed,
// the freedesktop.org trash for FOF_ALLOWUNDO.
#pragma once

#include "platform/Shell.h"

namespace plat::posix {

/// The process's shell implementation (installed by install()).
Shell& posixShell();

}  // namespace plat::posix
