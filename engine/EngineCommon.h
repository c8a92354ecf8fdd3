// Shared definitions of the engine module: symbol visibility and the two
// ways a run stops early.
//
// Everything of the engine lives in namespace zipdll with hidden
// visibility; only the entry points of ZipDllExports.cpp are exported.
#pragma once

#include <stdexcept>
#include <string>

#define ZIPDLL_HIDDEN __attribute__((visibility("hidden")))
#define ZIPDLL_EXPORT __attribute__((visibility("default")))

namespace zipdll ZIPDLL_HIDDEN {

/// A failure that ends the run with count 0; the message goes to the
/// caller through the message callback. The old archive is never touched.
class EngineError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// The caller answered -1: the run ends at once, without further callbacks.
struct RunCancelled {};

}  // namespace zipdll
