/*
 * Builds a closure that copies a source into the file aside chunk by chunk, summing what it read.
 * A read error yields Damaged with a Fault, a write error fills WriteFault. Either one ends the
 * loop, and the source is closed before the result is returned.
 */
#include "zip/FileCopyFiller.h"

#include <zlib.h>

#include <vector>

#include "platform/Ports.h"
#include "zip/ZipFiles.h"
#include "zip/ZipMessages.h"

namespace {

constexpr int64_t kChunk = int64_t{1} << 16;

}  // namespace

TFiller CopyFileFiller(const std::string& From, std::optional<uint32_t>* Learnt) {
  return [From, Learnt](plat::File& aside) {
    TFilled filled;
    const auto unreadable = [&] {
      filled.Result = TFilled::Damaged;
      filled.Fault = "не читается: " + plat::lastError().message;
    };
    auto source = plat::fs().open(From, plat::OpenMode::Read);
    if (!source) {
      unreadable();
      return filled;
    }
    uLong crc = crc32(0L, Z_NULL, 0);
    std::vector<char> buffer(kChunk);
    for (;;) {
      const int64_t n = source->read(buffer.data(), kChunk);
      if (n < 0) {
        unreadable();
        break;
      }
      if (n == 0) break;
      crc = crc32(crc, reinterpret_cast<const Bytef*>(buffer.data()), static_cast<uInt>(n));
      if (zipfiles::writeSome(aside, buffer.data(), n) != n) {
        filled.WriteFault = zipmsg::writeFaultText(plat::lastError());
        break;
      }
    }
    (void)source->close();
    // After a read error *Learnt stays as it was; without Learnt no Crc32 is set here.
    if (Learnt && filled.Result == TFilled::Written) filled.Crc32 = *Learnt = static_cast<uint32_t>(crc);
    return filled;
  };
}
