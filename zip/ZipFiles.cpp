/*
 * Opens, reads, writes and closes files through the platform port for the archive code. Opening
 * throws on failure, while reads and writes report trouble only as a short count, so their callers
 * compare it with what they asked for.
 */
#include "zip/ZipFiles.h"

#include <stdexcept>

#include "platform/Ports.h"
#include "zip/ZipMessages.h"

namespace zipfiles {

std::unique_ptr<plat::File> openFile(const std::string& Path, plat::OpenMode Mode) {
  auto file = plat::fs().open(Path, Mode);
  if (!file) {
    const bool creating = Mode == plat::OpenMode::Create || Mode == plat::OpenMode::CreateNew;
    throw std::runtime_error(zipmsg::format(creating ? zipmsg::kCreateError : zipmsg::kOpenError,
                                            Path, plat::lastError().message));
  }
  return file;
}

int64_t readSome(plat::File& file, void* buffer, int64_t count) {
  auto* out = static_cast<char*>(buffer);
  int64_t done = 0;
  while (done < count) {
    int64_t n = file.read(out + done, count - done);
    // End of file and a read error both stop here: 30 comes back when 46 were asked for.
    if (n <= 0) break;
    done += n;
  }
  return done;
}

int64_t writeSome(plat::File& file, const void* buffer, int64_t count) {
  if (count == 0) return 0;
  int64_t n = file.write(buffer, count);
  return n < 0 ? 0 : n;
}

void closeQuietly(std::unique_ptr<plat::File>& file) {
  if (file) {
    (void)file->close();
    file.reset();
  }
}

}  // namespace zipfiles
