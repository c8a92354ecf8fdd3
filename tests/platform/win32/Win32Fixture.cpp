/*
 * Prepares a temporary folder for a Win32 port test and gives the helpers that fill and read it
 * through the Win32 file port. Construction turns the folder's path to UTF-8 in base_ and installs
 * the platform with its settings there. The helpers take paths relative to base_ and join them
 * with at(). Destruction clears attributes before dir_ goes, because members are destroyed after
 * the destructor's body.
 */
#include "Win32Fixture.h"

#include <zlib.h>

#include "platform/Ports.h"
#include "platform/WinTypes.h"
#include "platform/win32/ApiPaths.h"
#include "platform/win32/WideNames.h"
#include "platform/win32/Win32Platform.h"

namespace win32_testing {

namespace {

// Read-only entries keep TempDir from removing them: their bits go first.
void clearAttributes(plat::FileSystem& fs, const std::string& folder) {
  for (const auto& found : fs.findFiles(folder + "\\*", plat::faAnyFile)) {
    // Following "." would walk the same folder for ever, and ".." would climb out of the test's
    // folder.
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

// An ASSERT that fails here ends only this function; the calling test is marked failed but runs
// on.
void Win32Fixture::write(const std::string& relative, const std::string& bytes) {
  auto file = fs().open(at(relative), plat::OpenMode::Create);
  ASSERT_TRUE(file) << plat::lastError().message;
  ASSERT_EQ(file->write(bytes.data(), int64_t(bytes.size())), int64_t(bytes.size()));
  ASSERT_TRUE(file->close());
}

// An empty file answers "" as well, so tests that must know a file is gone ask fileSize for -1.
std::string Win32Fixture::read(const std::string& relative) {
  auto file = fs().open(at(relative), plat::OpenMode::Read);
  if (!file) return "";
  std::string bytes(size_t(file->size()), '\0');
  if (file->read(bytes.data(), int64_t(bytes.size())) != int64_t(bytes.size())) return "";
  return bytes;
}

// The length must pass the base folder's by at least 2, a backslash and one character.
std::string Win32Fixture::deepFolder(size_t length) {
  std::string relative;
  size_t have = plat::win32::windowsLength(base_);
  for (int level = 1; have < length; ++level) {
    // Levels of 60 characters; the last takes what is left, and the one
    // before it leaves the last at least one character.
    const size_t remaining = length - have;
    size_t nameLength = remaining - 1;
    // Each level costs its name and a backslash. With 62 left, a name of 60 would leave 1, room
    // for the backslash only; 58 leaves 3, a backslash and a name of 2.
    if (remaining > 61) nameLength = remaining - 61 >= 2 ? 60 : 58;
    std::string name = "Уровень-" + std::to_string(100 + level).substr(1) + "-";
    // The prefix is 11 characters as Windows counts them, though more bytes in UTF-8, so the
    // filling is counted from 11 and not from name.size().
    if (nameLength > 11)
      name += std::string(nameLength - 11, 'x');
    else
      name = std::string(nameLength, 'z');
    relative += (relative.empty() ? "" : "\\") + name;
    have = plat::win32::windowsLength(at(relative));
  }
  EXPECT_TRUE(fs().forceDirectories(at(relative))) << plat::lastError().message;
  EXPECT_EQ(plat::win32::windowsLength(at(relative)), length);
  return relative;
}

// The inner call gives zlib's starting value, so no bytes at all answer 0.
uint32_t crcOf(const std::string& bytes) {
  return uint32_t(::crc32(::crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(bytes.data()), uInt(bytes.size())));
}

}  // namespace win32_testing
