/*
 * Reads a file in one pass, feeding each chunk to CRC-32 and XXH3 together, between two stamps
 * taken from the same open handle. The outcome is Read only when both stamps agree and the bytes
 * counted match the stamped size. The handle, the page buffer and the hash state each have an
 * owner object, so early returns release them.
 */
#include "platform/win32/FileContent.h"

#include <windows.h>

#define XXH_INLINE_ALL
#include <xxhash.h>
#include <zlib.h>

#include <memory>

namespace plat::win32 {

namespace {

// A multiple of every sector size, so that unbuffered reads are allowed.
constexpr DWORD kChunk = 1 << 20;

int64_t fileTimeValue(const FILETIME& time) {
  // Widened before the shift, since shifting a 32-bit DWORD by 32 is undefined.
  return int64_t((uint64_t(time.dwHighDateTime) << 32) | time.dwLowDateTime);
}

struct HandleCloser {
  HANDLE handle;
  ~HandleCloser() { ::CloseHandle(handle); }
};

struct PagesFree {
  void operator()(void* pages) const { ::VirtualFree(pages, 0, MEM_RELEASE); }
};

struct StateFree {
  void operator()(XXH3_state_t* state) const { XXH3_freeState(state); }
};

// Asking the handle, not the path, keeps both stamps on the file being read even if its name is
// given to another file meanwhile.
std::optional<FileStamp> stampOfHandle(HANDLE file) {
  BY_HANDLE_FILE_INFORMATION info{};
  if (!::GetFileInformationByHandle(file, &info)) return std::nullopt;
  return FileStamp{fileTimeValue(info.ftLastWriteTime),
                   int64_t((uint64_t(info.nFileSizeHigh) << 32) | info.nFileSizeLow)};
}

}  // namespace

FileContent readFileContent(const std::wstring& path, const std::string& name, bool unbuffered) {
  FileContent content;
  // Callers pass GetLastError() as the argument, so the code is fetched before the owners'
  // destructors make further API calls. content.size keeps the bytes read up to the failure.
  auto failed = [&](DWORD error) {
    content.outcome = FileContent::Outcome::Failed;
    content.error = error;
    return content;
  };
  // Folders are sorted out first because CreateFileW, opened with these flags, would refuse them
  // with a mere access error. A missing file passes this test and gets its error from CreateFileW.
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    content.outcome = FileContent::Outcome::NotAFile;
    return content;
  }
  // Others may go on reading and writing the file; a write is caught by the
  // stamp taken around the read.
  const DWORD flags = FILE_FLAG_SEQUENTIAL_SCAN | (unbuffered ? FILE_FLAG_NO_BUFFERING : 0);
  HANDLE file = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, flags, nullptr);
  if (file == INVALID_HANDLE_VALUE) return failed(::GetLastError());
  HandleCloser closer{file};
  auto before = stampOfHandle(file);
  if (!before) return failed(::GetLastError());

  // VirtualAlloc returns page-aligned memory; unbuffered reads need an aligned address as well as
  // an aligned length.
  std::unique_ptr<void, PagesFree> buffer(::VirtualAlloc(nullptr, kChunk, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
  std::unique_ptr<XXH3_state_t, StateFree> state(XXH3_createState());
  if (!buffer || !state) return failed(ERROR_NOT_ENOUGH_MEMORY);
  // The name's bytes are hashed as given, case included: "A.TXT" and "a.txt" start from different
  // seeds.
  XXH3_64bits_reset_withSeed(state.get(), XXH3_64bits(name.data(), name.size()));
  uLong crc = ::crc32(0L, Z_NULL, 0);
  for (;;) {
    DWORD got = 0;
    if (!::ReadFile(file, buffer.get(), kChunk, &got, nullptr)) return failed(::GetLastError());
    // A successful read of zero bytes is the end of the file; an empty file stops here on the
    // first pass with size 0.
    if (got == 0) break;
    const auto* bytes = static_cast<const unsigned char*>(buffer.get());
    crc = ::crc32(crc, bytes, got);
    XXH3_64bits_update(state.get(), bytes, got);
    content.size += got;
  }
  auto after = stampOfHandle(file);
  if (!after) return failed(::GetLastError());
  content.stamp = *after;
  content.crc32 = uint32_t(crc);
  content.digest = XXH3_64bits_digest(state.get());
  content.outcome = *before == *after && after->size == content.size ? FileContent::Outcome::Read
                                                                    : FileContent::Outcome::Changing;
  return content;
}

}  // namespace plat::win32
