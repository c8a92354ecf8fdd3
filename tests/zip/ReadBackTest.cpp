// Reading a written archive back: every entry's data inflated and checked
// against the size and CRC its headers state, and the entries found by the
// names the commands look for.
#include <fstream>

#include "support/ZipTestSupport.h"
#include "zip/ZipReadBack.h"
#include "zip/ZipRecords.h"

using namespace ziptest;

namespace {

class ReadBack : public ZipFixture {
 protected:
  /// An Info-ZIP archive C:\<name> of the files below src/ (deflated where
  /// that pays, as the tool decides; no folder entries).
  void zipSources(const std::string& name) {
    const std::string src = quote((tmp.path() / "src").string());
    ASSERT_EQ(run("cd " + src + " && zip -q -r -X -D " + quote(onC(name).string()) + " RESULT"), 0);
  }
  void patch(const std::string& name, int64_t offset, const std::string& bytes) {
    std::fstream file(onC(name), std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(offset);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  std::string bytesOf(const std::string& name) { return testing_support::readHostFile(onC(name)); }
};

}  // namespace

TEST_F(ReadBack, EntriesOfARealArchiveAreIntactWithTheirSizeAndCrc) {
  if (!haveTool("zip")) GTEST_SKIP() << "Info-ZIP zip is not installed";
  const std::vector<std::pair<std::string, std::string>> files = {
      {"RESULT/0403/0403011A.RE1", randomBytes(70000, 7)},      // stored: incompressible
      {"RESULT/0403/0403012A.RE1", std::string(300000, 'z')},  // deflated, many output chunks
      {"RESULT/0403/0403013A.CMT", ""}};
  for (const auto& [name, data] : files) tmp.write("src/" + name, data);
  zipSources("0403RES.ZIP");

  const TArchiveReadBack archive = ReadBackArchive("C:\\0403RES.ZIP");
  ASSERT_TRUE(archive.Readable);
  for (const auto& [name, data] : files) {
    SCOPED_TRACE(name);
    const TReadBackEntry* entry = archive.intactEntry(name);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->Size, static_cast<int64_t>(data.size()));
    EXPECT_EQ(entry->Crc32, crc32Of(data));
  }
  // Names are looked up with the station's separators too.
  EXPECT_NE(archive.intactEntry("RESULT\\0403\\0403011A.RE1"), nullptr);
}

TEST_F(ReadBack, DamageLeavesTheEntryUnverified) {
  if (!haveTool("zip")) GTEST_SKIP() << "Info-ZIP zip is not installed";
  const std::string name = "RESULT/0403/0403012A.RE1";
  tmp.write("src/" + name, std::string(300000, 'z'));
  zipSources("GOOD.ZIP");
  const std::string good = bytesOf("GOOD.ZIP");
  const int64_t dataStart = 30 + static_cast<int64_t>(name.size()) + zipformat::get16(
                                reinterpret_cast<const uint8_t*>(good.data()) + 28);
  const int64_t central = zipformat::get32(reinterpret_cast<const uint8_t*>(good.data()) + good.size() - 6);

  struct Case {
    const char* what;
    int64_t offset;
    std::string bytes;
  };
  for (const Case& c : {Case{"a byte of the compressed data", dataStart + 40, "\x55\xAA"},
                        Case{"the CRC the catalogue states", central + 16, "\x01\x02\x03\x04"},
                        Case{"the size the catalogue states", central + 24, "\x01\x00\x00\x00"},
                        Case{"an unknown method in both headers", 8, "\x63"},
                        Case{"a local header that is none", 0, "XX"}}) {
    SCOPED_TRACE(c.what);
    std::ofstream(onC("BAD.ZIP"), std::ios::binary) << good;
    patch("BAD.ZIP", c.offset, c.bytes);
    if (c.offset == 8) patch("BAD.ZIP", central + 10, c.bytes);
    const TArchiveReadBack archive = ReadBackArchive("C:\\BAD.ZIP");
    ASSERT_TRUE(archive.Readable);
    ASSERT_EQ(archive.Entries.size(), 1u);
    EXPECT_EQ(archive.intactEntry(name), nullptr);
  }
}

TEST_F(ReadBack, AnArchiveThatCannotBeReadHasNoEntries) {
  const std::string whole = buildArchive({HandEntry("RESULT/0403/0403011A.RE1", "data")});
  std::ofstream(onC("CUT.ZIP"), std::ios::binary) << whole.substr(0, whole.size() - 10);
  for (const char* path : {"C:\\CUT.ZIP", "C:\\MISSING.ZIP"}) {
    SCOPED_TRACE(path);
    const TArchiveReadBack archive = ReadBackArchive(path);
    EXPECT_FALSE(archive.Readable);
    EXPECT_TRUE(archive.Entries.empty());
  }
  // Reading back never creates the archive it looks for.
  EXPECT_FALSE(std::filesystem::exists(onC("MISSING.ZIP")));
}

TEST_F(ReadBack, NamesMatchExactlyAsTextOrAsStoredBytes) {
  // Host 0 (MS-DOS): the catalogue reads names as CP866. A name packed byte
  // for byte from a Windows-1251 file name is still found by those bytes.
  const std::string rawName = "RESULT/0403/0403\xEF\xF0\xE8\xEC.CMT";
  const std::string bytes = buildArchive({HandEntry("RESULT/0403/0403150Q.RE1", "upper"),
                                          HandEntry("RESULT/0403/0403150q.RE1", "lower"),
                                          HandEntry(rawName, "note")});
  std::ofstream(onC("NAMES.ZIP"), std::ios::binary) << bytes;
  const TArchiveReadBack archive = ReadBackArchive("C:\\NAMES.ZIP");
  ASSERT_TRUE(archive.Readable);

  struct Case {
    std::string name;
    const char* data;  // nullptr: no entry
  };
  for (const Case& c : {Case{"RESULT\\0403\\0403150Q.RE1", "upper"}, Case{"RESULT\\0403\\0403150q.RE1", "lower"},
                        Case{"RESULT\\0403\\0403150Q.re1", nullptr}, Case{"RESULT\\0403\\0403\xEF\xF0\xE8\xEC.CMT", "note"},
                        Case{"0403\\0403150Q.RE1", nullptr}}) {
    SCOPED_TRACE(c.name);
    const TReadBackEntry* entry = archive.intactEntry(c.name);
    if (!c.data) {
      EXPECT_EQ(entry, nullptr);
      continue;
    }
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->Crc32, crc32Of(c.data));
  }
}
