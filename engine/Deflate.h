// Compression of one file's contents.
//
// Files small enough to hold in memory are read whole and compressed in one
// call by libdeflate (faster than zlib and smaller output at the same
// level); larger files are streamed through zlib's deflate in chunks, so
// memory does not grow with the file. At level 9 a whole file gets the
// smallest deflate the engine can afford: libdeflate's near-optimal parse
// (kSmallestLevel), its blocks chosen anew by DeflateReblock, and the result
// inflated and compared with the file before it is used. Host paths: the caller resolved the
// Windows names before handing them here. Both store the data uncompressed
// when deflate would not make it smaller (whole-buffer case) or the level is 0.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/ArchiveWriter.h"
#include "engine/EngineCommon.h"

struct libdeflate_compressor;
struct libdeflate_decompressor;

namespace zipdll ZIPDLL_HIDDEN {

/// Files up to this size are compressed whole in memory.
inline constexpr uint64_t kInMemoryLimit = 8u << 20;

/// libdeflate's level for the block's level 9. Its levels 10-12 parse
/// near-optimally; on a month of soundings 11 writes within 0.1% of 12's
/// size in five sixths of its time (the level tables take most of it), and
/// 10 writes 0.2% more.
inline constexpr int kSmallestLevel = 11;

struct CompressedFile {
  bool ok = false;
  int errorCode = 0;          // when !ok: errno of the failed read, or 0
  bool changed = false;       // when !ok: the file grew since it was found
  uint16_t method = 0;        // stored or deflated
  uint32_t crc = 0;
  uint64_t size = 0;          // bytes read
  std::vector<char> data;     // the entry's data as stored
};

/// A reusable compressor for one thread.
class WholeCompressor {
 public:
  explicit WholeCompressor(int level);
  ~WholeCompressor();
  WholeCompressor(const WholeCompressor&) = delete;
  WholeCompressor& operator=(const WholeCompressor&) = delete;

  /// Reads the file (at most kInMemoryLimit bytes more than expected are
  /// refused as "changed") and compresses it.
  CompressedFile compressFile(const std::string& hostPath);

 private:
  /// The re-blocked stream when it is smaller and inflates to `input`.
  bool reblock(const std::vector<char>& input, std::vector<char>& deflated);

  int level_;
  libdeflate_compressor* compressor_ = nullptr;
  libdeflate_decompressor* checker_ = nullptr;  // level 9: checks the re-blocked stream
  std::vector<char> checked_;
};

struct StreamedFile {
  uint32_t crc = 0;
  uint64_t size = 0;
  uint64_t compressedSize = 0;
};

/// Deflates a file straight into the archive, calling `progress` with the
/// bytes read after each chunk (it throws RunCancelled to stop). Throws
/// The CRC-32 of a whole host file; nullopt when it cannot be read.
std::optional<uint32_t> crcOfFile(const std::string& hostPath);

/// EngineError, naming the file by `windowsPath`, when the file cannot be
/// read or the archive not written.
StreamedFile streamFile(const std::string& hostPath, const std::string& windowsPath, int level,
                        ArchiveWriter& out, const std::function<void(uint64_t)>& progress);

}  // namespace zipdll
