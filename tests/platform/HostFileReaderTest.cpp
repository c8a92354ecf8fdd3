// Reading a file by its host path, as the engine's workers do: whole and in
// pieces, a name in Cyrillic, a file another program keeps open for
// writing, and the codes of what cannot be read. Runs against each
// platform layer (the Windows one under Wine).
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/HostFileReader.h"
#include "support/TempDir.h"

namespace {

// The reader takes its path as a UTF-8 std::string, while u8string() gives char8_t elements, so
// the bytes are copied over. path.string() would go through the ANSI code page on Windows and
// could lose Cyrillic letters.
std::string hostName(const std::filesystem::path& path) {
  std::u8string utf8 = path.u8string();
  return std::string(utf8.begin(), utf8.end());
}

class HostFileReaderTest : public ::testing::Test {
 protected:
  testing_support::TempDir temp;
};

TEST_F(HostFileReaderTest, ReadsInPiecesUpToTheEnd) {
  plat::HostFileReader file(hostName(temp.write("0103011A.RE1", "0123456789")));
  ASSERT_TRUE(file.ok());
  EXPECT_EQ(file.size(), 10);
  char buffer[4];
  std::string got;
  std::vector<int64_t> counts;
  // n starts at 1 only to get into the loop. Ten bytes through a 4-byte buffer give 4, 4, 2 and
  // then 0 at the end; a negative count would end the loop as well and still show up in counts.
  for (int64_t n = 1; n > 0;) {
    n = file.read(buffer, 4);
    counts.push_back(n);
    // Guards the cast: a negative count turned into size_t would be huge.
    if (n > 0) got.append(buffer, size_t(n));
  }
  EXPECT_EQ(got, "0123456789");
  EXPECT_EQ(counts, (std::vector<int64_t>{4, 4, 2, 0}));
  EXPECT_EQ(file.error(), 0);
}

TEST_F(HostFileReaderTest, EmptyFileHasNothingToRead) {
  plat::HostFileReader file(hostName(temp.write("EMPTY.RE1", "")));
  ASSERT_TRUE(file.ok());
  EXPECT_EQ(file.size(), 0);
  char buffer[8];
  EXPECT_EQ(file.read(buffer, sizeof buffer), 0);
}

TEST_F(HostFileReaderTest, CyrillicNameOpens) {
  std::filesystem::path path = temp.path() / std::filesystem::path(u8"Январь") / std::filesystem::path(u8"Зонд.txt");
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << "АБВ";
  plat::HostFileReader file(hostName(path));
  ASSERT_TRUE(file.ok()) << file.error();
  EXPECT_EQ(file.size(), int64_t(std::string("АБВ").size()));
}

TEST_F(HostFileReaderTest, FileOpenForWritingElsewhereIsRead) {
  std::filesystem::path path = temp.write("JOURNAL.TXT", "first line\r\n");
  std::ofstream writer(path, std::ios::binary | std::ios::app);
  // Without the flush the second line could still sit in the stream's buffer, and the reader would
  // see only 12 of the 25 bytes.
  writer << "second line\r\n" << std::flush;
  plat::HostFileReader file(hostName(path));
  ASSERT_TRUE(file.ok()) << file.error();
  std::string got(64, '\0');
  got.resize(size_t(file.read(got.data(), got.size())));
  EXPECT_EQ(got, "first line\r\nsecond line\r\n");
}

TEST_F(HostFileReaderTest, WhatCannotBeOpenedTellsWhy) {
  struct Case {
    const char* what;
    std::string path;
    int error;
  };
  // The POSIX open() call accepts a folder for reading, so EISDIR has to come from a further
  // check. Windows has separate errors for a missing file and a missing folder; both are expected
  // as ENOENT.
  const Case cases[] = {
      {"missing file", hostName(temp.path() / "MISSING.RE1"), ENOENT},
      {"missing folder", hostName(temp.path() / "NOFOLDER" / "0103011A.RE1"), ENOENT},
      {"a folder", hostName(temp.make("0103")), EISDIR},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    plat::HostFileReader file(c.path);
    EXPECT_FALSE(file.ok());
    EXPECT_EQ(file.error(), c.error);
  }
}

}  // namespace
