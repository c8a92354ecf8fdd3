// Sequential writer of the new archive file: appends bytes, keeps the
// offset, and refuses to pass the classic ZIP limit (EngineError), so an
// archive that would need Zip64 is never produced.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/EngineCommon.h"
#include "platform/FileSystem.h"

namespace zipdll ZIPDLL_HIDDEN {

class ArchiveWriter {
 public:
  explicit ArchiveWriter(plat::File& out) : out_(out) {}

  uint64_t offset() const { return offset_; }
  /// Offset of the next byte as a classic 32-bit field; EngineError beyond.
  uint32_t offset32() const;

  void write(std::string_view bytes);
  void write(const void* data, size_t count);
  /// Overwrites bytes already written (a local header once its sizes are
  /// known) and returns to the end.
  void patch(uint64_t at, std::string_view bytes);
  /// Copies `count` bytes of `from` starting at `at`.
  void copyFrom(plat::File& from, uint64_t at, uint64_t count);

 private:
  plat::File& out_;
  uint64_t offset_ = 0;
};

/// The message of an archive that would pass the classic limits.
inline constexpr const char* kTooLargeMessage =
    "Архив превысил бы 4 ГБ или 65534 файла: такой архив Zip не создаётся.";

}  // namespace zipdll
