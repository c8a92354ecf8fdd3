// Drives the engine module the way the component does: dlopen's
// libzipdll.so from the build's bin folder, fills an exec block with mask
// records, and records every callback (with an optional stop answer).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "zip/ZipDllAbi.h"

namespace enginetest {

struct Callback {
  uint32_t action = 0;
  int32_t number = 0;
  std::string text;
};

/// The loaded engine module (loaded once per process).
struct EngineModule {
  GetZipDllVersionFn version = nullptr;
  ZipDllExecFn exec = nullptr;
};
const EngineModule& engineModule();

/// One engine run with its parameters; run() fills the block and calls it.
struct EngineRun {
  std::string zipFileName;
  std::string tempDirectory;
  std::vector<std::string> masks;
  std::string rootDirectory;  // every mask record's root text
  std::string comment;        // bytes; empty passes 0
  bool update = false, freshen = false, recurse = false, includeHidden = false;
  int level = 9;
  /// Answers -1 to the callback whose index (0-based) this is; -1: never.
  int stopAt = -1;
  /// Called with every callback before it is answered.
  std::function<void(const Callback&)> onCallback;

  std::vector<Callback> callbacks;
  int32_t run();

  /// The messages (action 4) received.
  std::vector<std::string> messages() const;
};

}  // namespace enginetest
