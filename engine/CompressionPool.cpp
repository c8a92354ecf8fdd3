/*
 * Compresses files on worker threads fed from one queue, with results kept in a map by id until
 * taken. One mutex guards the queue, the results and the stop flag.
 */
#include "engine/CompressionPool.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>

namespace zipdll ZIPDLL_HIDDEN {

CompressionPool::CompressionPool(unsigned workers, int level) {
  for (unsigned i = 0; i < std::max(1u, workers); ++i) threads_.emplace_back([this, level] { work(level); });
}

CompressionPool::~CompressionPool() {
  {
    // Set under the lock so that a worker about to wait cannot miss it. A file already being
    // compressed is finished before its thread joins.
    std::lock_guard lock(mutex_);
    stopping_ = true;
    jobs_.clear();
  }
  jobReady_.notify_all();
  for (auto& thread : threads_) thread.join();
}

void CompressionPool::submit(size_t id, std::string hostPath) {
  {
    std::lock_guard lock(mutex_);
    jobs_.emplace_back(id, std::move(hostPath));
  }
  jobReady_.notify_one();
}

std::optional<CompressedFile> CompressionPool::take(size_t id, int timeoutMs) {
  std::unique_lock lock(mutex_);
  // If job 1 ends before job 0, a caller waiting for 0 keeps waiting and 1 stays in the map. A
  // result can be taken once.
  if (!resultReady_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                             [&] { return results_.count(id) > 0; }))
    return std::nullopt;
  auto node = results_.extract(id);
  return std::move(node.mapped());
}

void CompressionPool::work(int level) {
  WholeCompressor compressor(level);
  for (;;) {
    std::pair<size_t, std::string> job;
    {
      std::unique_lock lock(mutex_);
      jobReady_.wait(lock, [&] { return stopping_ || !jobs_.empty(); });
      if (stopping_) return;
      job = std::move(jobs_.front());
      jobs_.pop_front();
    }
    // Runs without the lock, so workers compress in parallel.
    CompressedFile result = compressor.compressFile(job.second);
    {
      std::lock_guard lock(mutex_);
      results_.emplace(job.first, std::move(result));
    }
    resultReady_.notify_all();
  }
}

unsigned CompressionPool::defaultWorkers() {
  // "100" gives 64; "0" or "abc" falls back to the core count.
  if (const char* env = std::getenv("ZIPDLL_THREADS")) {
    int n = std::atoi(env);
    if (n > 0) return unsigned(std::min(n, 64));
  }
  unsigned cores = std::thread::hardware_concurrency();
  // An unknown core count is reported as 0 and becomes 1.
  return std::clamp(cores, 1u, 8u);
}

}  // namespace zipdll
