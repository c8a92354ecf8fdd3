// The process-wide set of ports the logic works through.
//
// One set exists per process (the program and the engine module share it):
// the front end installs the POSIX implementation and its own Ui at start;
// tests install fakes where a port stands for a person or a clock.
#pragma once

#include "platform/Clock.h"
#include "platform/FileSystem.h"
#include "platform/Library.h"
#include "platform/Shell.h"
#include "platform/Ui.h"
#include "platform/Volumes.h"

namespace plat {

struct Ports {
  FileSystem* fs = nullptr;
  Volumes* volumes = nullptr;
  Clock* clock = nullptr;
  Libraries* libraries = nullptr;
  Shell* shell = nullptr;
  Ui* ui = nullptr;
};

/// The installed ports (members are null until installed).
Ports& ports();

inline FileSystem& fs() { return *ports().fs; }
inline Volumes& volumes() { return *ports().volumes; }
inline Clock& clock() { return *ports().clock; }
inline Libraries& libraries() { return *ports().libraries; }
inline Shell& shell() { return *ports().shell; }
inline Ui& ui() { return *ports().ui; }

}  // namespace plat
