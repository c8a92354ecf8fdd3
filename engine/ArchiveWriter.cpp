/*
 * Appends to the archive file while counting the bytes written. The count must equal the file
 * position between calls: write advances it, patch seeks back to it, and copyFrom goes through
 * write, so the size limit holds for copied data too.
 */
#include "engine/ArchiveWriter.h"

#include <algorithm>
#include <vector>

#include "engine/ZipFormat.h"

namespace zipdll ZIPDLL_HIDDEN {

namespace {
const char* kWriteFailed = "Ошибка записи временного файла архива.";
}

uint32_t ArchiveWriter::offset32() const {
  if (offset_ >= kClassicLimit) throw EngineError(kTooLargeMessage);
  return uint32_t(offset_);
}

void ArchiveWriter::write(std::string_view bytes) { write(bytes.data(), bytes.size()); }

void ArchiveWriter::write(const void* data, size_t count) {
  if (count == 0) return;
  // The archive, central directory included, must end below 4 GiB.
  if (offset_ + count >= kClassicLimit) throw EngineError(kTooLargeMessage);
  // A short write counts as failure, and the offset then stays as it was.
  if (out_.write(data, int64_t(count)) != int64_t(count)) throw EngineError(writeFailureText(kWriteFailed));
  offset_ += count;
}

// The range must lie within what is already written; neither the offset nor the limit is checked
// here.
void ArchiveWriter::patch(uint64_t at, std::string_view bytes) {
  if (!out_.seek(int64_t(at)) || out_.write(bytes.data(), int64_t(bytes.size())) != int64_t(bytes.size()) ||
      !out_.seek(int64_t(offset_)))
    throw EngineError(writeFailureText(kWriteFailed));
}

void ArchiveWriter::copyFrom(plat::File& from, uint64_t at, uint64_t count) {
  std::vector<char> buffer(1 << 20);
  if (!from.seek(int64_t(at))) throw EngineError("Ошибка чтения архива.");
  while (count > 0) {
    // 2.5 MiB goes as chunks of 1, 1 and 0.5 MiB.
    size_t chunk = size_t(std::min<uint64_t>(count, buffer.size()));
    if (from.read(buffer.data(), int64_t(chunk)) != int64_t(chunk)) throw EngineError("Ошибка чтения архива.");
    write(buffer.data(), chunk);
    count -= chunk;
  }
}

}  // namespace zipdll
