#include "Win32Fixture.h"

#include <zlib.h>

#include "platform/Ports.h"
#include "platform/WinTypes.h"
#include "platform/win32/WideNames.h"
#include "platform/win32/Win32Platform.h"

namespace win32_testing {

namespace {

// Read-only entries keep TempDir from removing them: their bits go first.
void clearAttributes(plat::FileSystem& fs, const std::string& folder) {
  for (const auto& found : fs.findFiles(folder + "\\*", plat::faAnyFile)) {
    if (found.name == "." || found.name == "..") continue;
    const std::string path = folder + "\\" + found.name;
    (void)fs.setAttributes(path, plat::FILE_ATTRIBUTE_NORMAL);
    if (found.attr & plat::FILE_ATTRIBUTE_DIRECTORY) clearAttributes(fs, path);
  }
}

}  // namespace

Win32Fixture::Win32Fixture() : base_(plat::win32::toUtf8(dir_.path().wstring())) {
  (void)plat::win32::install(plat::win32::configDir(base_));
}

Win32Fixture::~Win32Fixture() { clearAttributes(fs(), base_); }

plat::FileSystem& Win32Fixture::fs() { return plat::win32::win32FileSystem(); }

void Win32Fixture::write(const std::string& relative, const std::string& bytes) {
  auto file = fs().open(at(relative), plat::OpenMode::Create);
  ASSERT_TRUE(file) << plat::lastError().message;
  ASSERT_EQ(file->write(bytes.data(), int64_t(bytes.size())), int64_t(bytes.size()));
  ASSERT_TRUE(file->close());
}

std::string Win32Fixture::read(const std::string& relative) {
  auto file = fs().open(at(relative), plat::OpenMode::Read);
  if (!file) return "";
  std::string bytes(size_t(file->size()), '\0');
  if (file->read(bytes.data(), int64_t(bytes.size())) != int64_t(bytes.size())) return "";
  return bytes;
}

uint32_t crcOf(const std::string& bytes) {
  return uint32_t(::crc32(::crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(bytes.data()), uInt(bytes.size())));
}

}  // namespace win32_testing
