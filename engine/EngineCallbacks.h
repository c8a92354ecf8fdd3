// The engine's side of the callback: fills a callback record, calls the
// component on the calling thread, and remembers a stop request.
//
// Byte counts travel in 32-bit signed fields; a batch of more than 2 GiB is
// reported in coarser units (a power of two) so the total and the sum of the
// progress steps still agree.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/EngineCommon.h"
#include "zip/ZipDllAbi.h"

namespace zipdll ZIPDLL_HIDDEN {

class EngineCallbacks {
 public:
  EngineCallbacks(ZipCallbackFn callback, uint32_t callerToken)
      : callback_(callback), token_(callerToken) {}

  /// Sends one action; throws RunCancelled when the caller answers -1.
  void send(uint32_t action, int64_t number = 0, std::string_view text = {});
  /// A message for the operator's log (the run goes on or stops as the
  /// caller of this says); never throws.
  void message(std::string_view text);

  /// Announces the batch: its file count and byte total.
  void beginBatch(int64_t files, uint64_t bytes);
  void beginFile(std::string_view name, uint64_t size);
  /// Bytes done since the last progress of this batch (0 just lets the
  /// caller handle its window events while a file is being compressed).
  void progress(uint64_t bytes);
  void skipped(std::string_view name);
  void endBatch();

 private:
  int32_t call(uint32_t action, int64_t number, std::string_view text);

  ZipCallbackFn callback_;
  uint32_t token_;
  int unitShift_ = 0;       // bytes are reported >> unitShift_
  uint64_t bytesDone_ = 0;  // exact bytes done in the batch
  bool stopped_ = false;
};

}  // namespace zipdll
