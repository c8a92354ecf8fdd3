// The engine module's test fixture: a station under C:\ in a temporary
// folder, runs of the engine through its exec block, and a plain reading of
// the central directory of the archives it writes.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "support/ZipTestSupport.h"
#include "EngineHarness.h"
#include "platform/posix/PosixPlatform.h"
#include "support/Succeeded.h"

namespace enginetest {

namespace fs = std::filesystem;
using namespace ziptest;

// Bytes are joined low first: 0x34 then 0x12 gives 0x1234. Going through uint8_t keeps a byte of
// 0x80 or more from being sign-extended where char is signed. Both bytes have to lie inside the
// string; nothing here checks the range.
inline uint16_t le16(const std::string& b, size_t at) {
  return uint16_t(uint8_t(b[at]) | uint8_t(b[at + 1]) << 8);
}
// The upper half is widened before the shift, since a uint16_t would be promoted to int and a set
// top bit would land in the sign.
inline uint32_t le32(const std::string& b, size_t at) { return le16(b, at) | uint32_t(le16(b, at + 2)) << 16; }

// Bytes 4 and 5 of a central header together say who made the entry: the low one is the format
// version times ten, the high one the host system.
struct CentralEntry {
  uint8_t version = 0, host = 0;
  uint16_t flags = 0, method = 0;
  std::string name;
};

// Names and comment stay raw bytes in the archive's own encoding, so tests compare them with
// converted text. With no end record found, both members stay empty.
struct ArchiveView {
  std::vector<CentralEntry> entries;
  std::string comment;
};

/// Reads the end record and central directory of an archive's bytes.
inline ArchiveView viewArchive(const std::string& bytes) {
  ArchiveView view;
  size_t end = bytes.rfind(std::string("PK\x05\x06", 4));
  if (end == std::string::npos) return view;
  view.comment = bytes.substr(end + 22, le16(bytes, end + 20));
  // The directory is located backwards from the end record by its size, not by its stored offset,
  // so bytes in front of the archive do no harm: a record at 500 and a size of 120 give 380. This
  // relies on the directory ending right where the record starts.
  size_t pos = end - le32(bytes, end + 12);
  for (uint16_t i = 0; i < le16(bytes, end + 10); ++i) {
    CentralEntry e;
    e.version = uint8_t(bytes[pos + 4]);
    e.host = uint8_t(bytes[pos + 5]);
    e.flags = le16(bytes, pos + 8);
    e.method = le16(bytes, pos + 10);
    size_t n = le16(bytes, pos + 28);
    e.name = bytes.substr(pos + 46, n);
    view.entries.push_back(e);
    // A header is 46 fixed bytes followed by name, extra field and comment; a name of 24 bytes
    // with neither of the others moves pos by 70.
    pos += 46 + n + le16(bytes, pos + 30) + le16(bytes, pos + 32);
  }
  return view;
}

inline std::string compressible(size_t size, const std::string& seed) {
  std::string line = "TEMP=-12.5 PRESS=850.0 HUMID=73 " + seed + "\r\n";
  std::string out;
  while (out.size() < size) out += line;
  // The last line is cut so that the size is exact, down to an empty string for 0.
  out.resize(size);
  return out;
}

class Engine : public ziptest::ZipFixture {
 protected:
  void SetUp() override {
    ZipFixture::SetUp();
    ASSERT_NE(enginetest::engineModule().exec, nullptr);
    tmp.make("c/TALVERO");
    tmp.make("c/TEMP");
    tmp.make("c/ARCHIVE");
    ASSERT_TRUE(testing_support::succeeded(plat::posix::setCurrentHostDir((cHost / "TALVERO").string())));
  }

  /// The month's files under C:\ (the workstation root).
  void writeMonth() {
    put("RESULT/0403/0403011A.RE1", compressible(50000, "A"));
    put("RESULT/0403/0403011B.RE2", randomBytes(20000, 7));  // stored: deflate cannot shrink it
    put("RESULT/0403/0403011C.ED1", "");
    put("RESULT/0403/0403011D.TXT", "not matched");
    put("RESULT/0403/0503011A.RE1", "other month");
    put("RESULT/0403/SUB/0403011E.RE1", "in a subfolder");
    put("DATA/0403/0403011A.TL1", compressible(3000, "TL"));
    put("DATA/0403/0403011B.ST1", compressible(9u << 20, "ST"));  // streamed
  }

  fs::path put(const std::string& relative, const std::string& bytes) {
    return tmp.write("c/" + relative, bytes);
  }

  EngineRun runFor(std::vector<std::string> masks, const std::string& archive = "C:\\ARCHIVE\\200403RES.ZIP") {
    EngineRun run;
    run.zipFileName = archive;
    run.tempDirectory = "C:\\TEMP\\";
    run.masks = std::move(masks);
    return run;
  }

  fs::path archiveHost() const { return cHost / "ARCHIVE" / "200403RES.ZIP"; }

  static std::vector<std::string> names(const fs::path& archive) {
    std::vector<std::string> out;
    for (const auto& e : viewArchive(testing_support::readHostFile(archive)).entries) out.push_back(e.name);
    return out;
  }

  static void expectSound(const fs::path& archive) {
    std::string output;
    EXPECT_EQ(run("unzip -tq " + quote(archive.string()), &output), 0) << output;
    EXPECT_EQ(run("zipinfo " + quote(archive.string()), &output), 0) << output;
  }

  bool tempFolderEmpty() const { return fs::is_empty(cHost / "TEMP"); }
};

}  // namespace enginetest
