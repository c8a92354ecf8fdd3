/*
 * Reports a run's progress to the host's callback, one record per event, and carries its request
 * to stop back into the engine. Every event passes through call(), which remembers an answer of -1
 * and then no longer calls the host. send() turns that answer into RunCancelled, so an event
 * raised after a stop throws as well.
 */
#include "engine/EngineCallbacks.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace zipdll ZIPDLL_HIDDEN {

namespace {

/// Copies text into the record's field, cut at a whole UTF-8 character.
void copyText(char (&field)[512], std::string_view text) {
  // Leaves room for the terminator, so at most 511 bytes are kept.
  size_t n = std::min(text.size(), sizeof field - 1);
  while (n > 0 && n < text.size() && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
  if (n > 0) std::memcpy(field, text.data(), n);  // an empty view may have no data at all
  field[n] = '\0';
}

int32_t clamp32(int64_t value) {
  return int32_t(std::clamp<int64_t>(value, 0, std::numeric_limits<int32_t>::max()));
}

}  // namespace

int32_t EngineCallbacks::call(uint32_t action, int64_t number, std::string_view text) {
  if (stopped_ || !callback_) return stopped_ ? -1 : 0;
  ZipCallbackRecord record{};
  record.callerToken = token_;
  record.action = action;
  record.number = clamp32(number);
  copyText(record.text, text);
  int32_t answer = callback_(&record);
  if (answer == -1) stopped_ = true;
  return answer;
}

void EngineCallbacks::send(uint32_t action, int64_t number, std::string_view text) {
  if (call(action, number, text) == -1) throw RunCancelled{};
}

// Uses call() directly and so never throws RunCancelled itself; a stop answered here takes effect
// at the next send().
void EngineCallbacks::message(std::string_view text) { call(ZCB_MESSAGE, 0, text); }

void EngineCallbacks::beginBatch(int64_t files, uint64_t bytes) {
  // Finds the shift that fits the total into 32 bits: 6,000,000,000 bytes need a shift of 2.
  unitShift_ = 0;
  while ((bytes >> unitShift_) > uint64_t(std::numeric_limits<int32_t>::max())) ++unitShift_;
  bytesDone_ = 0;
  send(ZCB_BATCH_COUNT, files);
  send(ZCB_BATCH_BYTES, int64_t(bytes >> unitShift_));
}

void EngineCallbacks::beginFile(std::string_view name, uint64_t size) {
  send(ZCB_BEGIN_FILE, int64_t(std::min<uint64_t>(size, std::numeric_limits<int32_t>::max())), name);
}

void EngineCallbacks::progress(uint64_t bytes) {
  // Subtracting shifted totals keeps the remainders. With shift 2, two steps of 3 bytes report 0
  // and then 1, where shifting each step would report nothing.
  uint64_t before = bytesDone_ >> unitShift_;
  bytesDone_ += bytes;
  send(ZCB_PROGRESS, int64_t((bytesDone_ >> unitShift_) - before));
}

void EngineCallbacks::skipped(std::string_view name) { send(ZCB_SKIPPED, 0, name); }

void EngineCallbacks::endBatch() { send(ZCB_END_BATCH); }

}  // namespace zipdll
