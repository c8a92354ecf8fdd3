// Shared definitions of the engine module: symbol visibility and the two
// ways a run stops early.
//
// Everything of the engine lives in namespace zipdll with hidden
// visibility; only the entry points of ZipDllExports.cpp are exported.
#pragma once

#include <cerrno>
#include <stdexcept>
#include <string>

#include "platform/FileSystem.h"

#define ZIPDLL_HIDDEN __attribute__((visibility("hidden")))
#define ZIPDLL_EXPORT __attribute__((visibility("default")))

namespace zipdll ZIPDLL_HIDDEN {

/// A failure that ends the run with count -1 (a run that merely found
/// nothing to add answers 0); the message goes to the caller through the
/// message callback. The old archive is never touched.
class EngineError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// The text of a failed write, told as a full disk when the platform's call
/// that just failed found the disk full: the operator can act on that one.
inline std::string writeFailureText(const std::string& text) {
  if (plat::lastError().code != ENOSPC) return text;
  return text + "\nНедостаточно места на диске.";
}

/// The caller answered -1: the run ends at once, without further callbacks.
struct RunCancelled {};

}  // namespace zipdll
