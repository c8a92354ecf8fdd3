// One read of a file's content giving what a saved mark is checked against:
// its size, CRC-32 (ZIP's) and a 64-bit digest (XXH3 of the content, seeded
// with the file's name so that it binds the two), with the file's stamp
// (last-write time and size) taken before and after: a file written
// meanwhile is reported as changing, not described by a mixture of its old
// and new bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace plat::win32 {

/// What a file's directory entry says of its content.
struct FileStamp {
  int64_t lastWrite = 0;  // FILETIME, 100 ns since 1601 (UTC)
  int64_t size = 0;
  bool operator==(const FileStamp&) const = default;
};

struct FileContent {
  enum class Outcome { Read, Failed, Changing, NotAFile };
  Outcome outcome = Outcome::Failed;
  uint32_t error = 0;  // Windows error when Failed
  FileStamp stamp;     // after the read
  int64_t size = 0;    // bytes read
  uint32_t crc32 = 0;
  uint64_t digest = 0;
};

/// Reads the whole file; `name` (its name without folder, UTF-8) seeds the
/// digest. `unbuffered` reads past the system's cache where the file system
/// allows it (a medium read back).
FileContent readFileContent(const std::wstring& path, const std::string& name, bool unbuffered = false);

}  // namespace plat::win32
