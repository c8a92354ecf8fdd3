// Worker threads that read and compress whole files ahead of the writer.
//
// Jobs are submitted in archive order with host paths resolved by the
// calling thread; the writer takes each result in the same order, so the
// archive is written sequentially and every callback stays on the calling
// thread. The workers never call back and never touch the platform layer.
// Destruction stops the workers (pending jobs are dropped) and joins them.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/Deflate.h"
#include "engine/EngineCommon.h"

namespace zipdll ZIPDLL_HIDDEN {

class CompressionPool {
 public:
  CompressionPool(unsigned workers, int level);
  ~CompressionPool();
  CompressionPool(const CompressionPool&) = delete;
  CompressionPool& operator=(const CompressionPool&) = delete;

  void submit(size_t id, std::string hostPath);
  /// Waits up to `timeoutMs` for the result of job `id`; nullopt when it is
  /// not ready yet.
  std::optional<CompressedFile> take(size_t id, int timeoutMs);

  /// Worker count for this machine: ZIPDLL_THREADS when set, else the
  /// number of cores (at least 1, at most 8).
  static unsigned defaultWorkers();

 private:
  void work(int level);

  std::mutex mutex_;
  std::condition_variable jobReady_, resultReady_;
  std::deque<std::pair<size_t, std::string>> jobs_;
  std::map<size_t, CompressedFile> results_;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace zipdll
