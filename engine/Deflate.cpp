/*
 * Turns one host file into ZIP entry data or into a bare CRC-32. The in-memory path reads the file
 * whole, deflates it, lets reblock() try for a smaller stream and falls back to storing the bytes
 * as they are. The streaming path feeds chunks through zlib and hands the output straight to the
 * archive writer. Failures travel differently: the in-memory path reports them in its result, the
 * streaming path throws, and the CRC path answers nullopt.
 */
#include "engine/Deflate.h"

#include <libdeflate.h>
#include <zlib.h>

#include <cstring>

#include "engine/DeflateReblock.h"
#include "engine/FileFailures.h"
#include "platform/HostFileReader.h"

namespace zipdll ZIPDLL_HIDDEN {

WholeCompressor::WholeCompressor(int level) : level_(level) {
  // At level 0 compressor_ stays null, which is what makes compressFile() store the data.
  if (level_ > 0) compressor_ = libdeflate_alloc_compressor(level_ == 9 ? kSmallestLevel : level_);
  if (level_ == 9) checker_ = libdeflate_alloc_decompressor();
}

WholeCompressor::~WholeCompressor() {
  if (compressor_) libdeflate_free_compressor(compressor_);
  if (checker_) libdeflate_free_decompressor(checker_);
}

// On false `deflated` is left untouched, so compressFile() can ignore the answer and use whichever
// stream it then holds.
bool WholeCompressor::reblock(const std::vector<char>& input, std::vector<char>& deflated) {
  if (!checker_) return false;
  std::vector<char> smaller = reblockDeflate(deflated.data(), deflated.size(), input.size());
  if (smaller.empty()) return false;
  // A stream that does not give back the file byte for byte is never stored.
  checked_.resize(input.size());
  size_t actual = 0;
  // Given a place for the actual size, libdeflate also reports success for a stream that inflates
  // to fewer bytes, so the size is compared as well.
  if (libdeflate_deflate_decompress(checker_, smaller.data(), smaller.size(), checked_.data(), checked_.size(),
                                    &actual) != LIBDEFLATE_SUCCESS ||
      actual != input.size() || std::memcmp(checked_.data(), input.data(), actual) != 0)
    return false;
  deflated = std::move(smaller);
  return true;
}

CompressedFile WholeCompressor::compressFile(const std::string& hostPath) {
  CompressedFile result;
  plat::HostFileReader file(hostPath);
  int64_t size = file.ok() ? file.size() : -1;
  if (size < 0) {
    result.errorCode = file.error();
    return result;
  }
  // One byte more than the size tells a file that grew since it was found.
  std::vector<char> input(size_t(size) + 1);
  int64_t got = file.read(input.data(), input.size());
  if (got < 0) {
    result.errorCode = file.error();
    return result;
  }
  // For a file found at 100 bytes the buffer holds 101, and a read of 101 means it grew. A shorter
  // read is accepted and its own length is recorded.
  if (got > size) {
    result.changed = true;
    return result;
  }
  input.resize(size_t(got));
  result.size = uint64_t(got);
  result.crc = uint32_t(libdeflate_crc32(0, input.data(), input.size()));
  result.ok = true;
  if (compressor_ && !input.empty()) {
    std::vector<char> output(input.size());
    // A bound of input.size() - 1 keeps only results that save a byte.
    size_t n = libdeflate_deflate_compress(compressor_, input.data(), input.size(), output.data(),
                                           output.size() - 1);
    // Zero means the output did not fit the bound, and the data is then stored below.
    if (n > 0) {
      output.resize(n);
      reblock(input, output);
      result.method = 8;
      result.data = std::move(output);
      return result;
    }
  }
  result.method = 0;
  result.data = std::move(input);
  return result;
}

StreamedFile streamFile(const std::string& hostPath, const std::string& windowsPath, int level,
                        ArchiveWriter& out, const std::function<void(uint64_t)>& progress) {
  plat::HostFileReader file(hostPath);
  if (!file.ok()) throw EngineError(unreadableFileText(windowsPath, file.error()));
  z_stream stream{};
  // Negative window bits ask zlib for raw deflate with no header or checksum of its own, as a ZIP
  // entry needs.
  if (deflateInit2(&stream, level, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY) != Z_OK)
    throw EngineError("Ошибка инициализации zlib.");
  // Ends the zlib stream on every way out, including an exception from the write or from
  // `progress`.
  struct Guard {
    z_stream& s;
    ~Guard() { deflateEnd(&s); }
  } guard{stream};

  constexpr size_t kChunk = 1 << 20;
  std::vector<unsigned char> input(kChunk), output(kChunk + 1024);
  StreamedFile result;
  uLong crc = crc32(0L, Z_NULL, 0);
  bool last = false;
  while (!last) {
    int64_t got = file.read(input.data(), kChunk);
    if (got < 0) throw EngineError(unreadableFileText(windowsPath, file.error()));
    // A short read marks the end. A file of exactly 2 MiB therefore takes a third read of 0 bytes,
    // which finishes the stream.
    last = got < int64_t(kChunk);
    crc = crc32(crc, input.data(), uInt(got));
    result.size += uint64_t(got);
    // Sizes are 32-bit fields in a ZIP entry, and 0xFFFFFFFF itself is the Zip64 marker, so that
    // value is refused too.
    if (result.size >= 0xFFFFFFFFull) throw EngineError(kTooLargeMessage);
    stream.next_in = input.data();
    stream.avail_in = uInt(got);
    // A full output buffer may mean that more is pending, so deflate runs again until it leaves
    // room.
    do {
      stream.next_out = output.data();
      stream.avail_out = uInt(output.size());
      deflate(&stream, last ? Z_FINISH : Z_NO_FLUSH);
      size_t produced = output.size() - stream.avail_out;
      out.write(output.data(), produced);
      result.compressedSize += produced;
    } while (stream.avail_out == 0);
    progress(uint64_t(got));
  }
  if (result.compressedSize >= 0xFFFFFFFFull) throw EngineError(kTooLargeMessage);
  result.crc = uint32_t(crc);
  return result;
}

std::optional<uint32_t> crcOfFile(const std::string& hostPath) {
  plat::HostFileReader file(hostPath);
  if (!file.ok()) return std::nullopt;
  constexpr size_t kChunk = 1 << 20;
  std::vector<unsigned char> input(kChunk);
  uLong crc = crc32(0L, Z_NULL, 0);
  for (;;) {
    const int64_t got = file.read(input.data(), kChunk);
    if (got < 0) return std::nullopt;
    crc = crc32(crc, input.data(), uInt(got));
    if (got < int64_t(kChunk)) return uint32_t(crc);
  }
}

}  // namespace zipdll
