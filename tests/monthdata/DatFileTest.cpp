// t_Dat_File and IsEmptyDataFile on real record files.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "monthdata/DAT_FILE.h"
#include "monthdata/arcdata.h"
#include "platform/Ports.h"
#include "support/ScriptedPorts.h"
#include "support/TempDir.h"

namespace {

using testing_support::readHostFile;

// A record file: 15 header bytes, the record size, then `bytes` more bytes.
std::string recordFile(uint16_t recSize, size_t bytes, char fill = 'r') {
  // The literal is exactly 15 characters long, and that length alone puts the record size at
  // offset 15. Changing the text's length would shift the size field and the records behind it.
  std::string data = "HEADER-15-BYTES";
  // Low byte first, then high: a size of 20 is stored as 0x14 0x00. The records therefore begin at
  // byte 17.
  data += static_cast<char>(recSize & 0xFF);
  data += static_cast<char>(recSize >> 8);
  data += std::string(bytes, fill);
  return data;
}

class DatFile : public ::testing::Test {
 protected:
  // One file under two names: it is created at a host path below the temp folder, and the returned
  // name is the drive path the tested code opens.
  std::string write(const std::string& name, const std::string& bytes) {
    tmp.write("c/DATA/" + name, bytes);
    return "C:\\DATA\\" + name;
  }
  testing_support::TempDir tmp;
  // Built from tmp, so tmp has to stay declared above it: members are constructed in declaration
  // order and destroyed in reverse.
  testing_support::ScriptedPorts ports{tmp};
};

TEST_F(DatFile, CountsWholeRecordsAndJudgesEmptiness) {
  struct Case {
    const char* what;
    std::string bytes;
    bool opens;
    int64_t count;
    bool empty;
  };
  // The count is the bytes after the 17-byte start divided by the record size, rounded down: 39 /
  // 20 is 1, 40 / 20 is 2. A file with no record or just one is judged empty. Size 0 opens but
  // counts as -1, and 16 bytes cannot hold the start at all; neither is judged empty.
  const std::vector<Case> cases = {
      {"header only", recordFile(20, 0), true, 0, true},
      {"one record and a partial one", recordFile(20, 39), true, 1, true},
      {"two records", recordFile(20, 40), true, 2, false},
      {"record size 0", recordFile(0, 100), true, -1, false},
      {"shorter than the header", std::string(16, 'h'), false, 0, false},
      {"no file at all", "", false, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string name = std::string(c.what) == "no file at all" ? "C:\\DATA\\MISSING.TL1"
                                                                      : write("CASE.TL1", c.bytes);
    auto dat = t_Dat_File::Open(name);
    EXPECT_EQ(dat != nullptr, c.opens);
    if (dat) {
      EXPECT_EQ(dat->RecordCount(), c.count);
    }
    // Lets go of the file before IsEmptyDataFile is given the same name. On a null pointer this
    // does nothing.
    dat.reset();
    EXPECT_EQ(IsEmptyDataFile(name), c.empty);
  }
}

TEST_F(DatFile, ReadOnlyFileIsNeverJudgedEmpty) {
  // The same bytes as the "header only" case, which is judged empty, so the attribute alone
  // changes the answer.
  const std::string name = write("RO.TL1", recordFile(20, 0));
  ASSERT_TRUE(plat::fs().setAttributes(name, plat::FILE_ATTRIBUTE_READONLY));
  EXPECT_EQ(t_Dat_File::Open(name), nullptr);
  EXPECT_FALSE(IsEmptyDataFile(name));
}

TEST_F(DatFile, WritesReadsAndAppendsRecords) {
  const std::string name = write("W.TL1", recordFile(4, 8));  // two records
  auto dat = t_Dat_File::Open(name);
  ASSERT_NE(dat, nullptr);
  EXPECT_EQ(dat->RecordSize(), 4);
  char rec[4];
  // With two records, index 2 equals the count and appends, while index 3 would leave a gap and is
  // refused.
  EXPECT_EQ(dat->WriteRecord(3, "late"), -1) << "beyond the end";
  EXPECT_EQ(dat->WriteRecord(2, "new!"), 2) << "appends";
  EXPECT_EQ(dat->RecordCount(), 3);
  EXPECT_EQ(dat->WriteRecord(0, "zero"), 0);
  ASSERT_EQ(dat->ReadRecord(2, rec), 2);
  EXPECT_EQ(std::string(rec, 4), "new!");
  EXPECT_EQ(dat->ReadRecord(3, rec), -1);
  // Record 1 keeps its "rrrr" between the two written ones, and the 17 leading bytes are
  // unchanged. dat is still open here, so the writes must already have reached the file.
  EXPECT_EQ(readHostFile(tmp.path() / "c/DATA/W.TL1"), recordFile(4, 0) + "zerorrrrnew!");

  const std::string empty = write("E.TL1", recordFile(4, 0));
  auto none = t_Dat_File::Open(empty);
  ASSERT_NE(none, nullptr);
  EXPECT_EQ(none->ReadRecord(0, rec), -1);
}

TEST_F(DatFile, MoreThan65535RecordsAreCountedAndAddressedExactly) {
  // One-byte records, with the "y" as the last one at index 70000. Kept in 16 bits, that index
  // would wrap to 4464 and read an "x".
  const std::string name = write("BIG.CR1", recordFile(1, 70000, 'x') + "y");
  auto dat = t_Dat_File::Open(name);
  ASSERT_NE(dat, nullptr);
  EXPECT_EQ(dat->RecordCount(), 70001);
  char rec = 0;
  EXPECT_EQ(dat->ReadRecord(70000, &rec), 70000);
  EXPECT_EQ(rec, 'y');
  EXPECT_EQ(dat->WriteRecord(70001, "z"), 70001);
  EXPECT_EQ(dat->RecordCount(), 70002);
}

TEST_F(DatFile, GetFileNameCutsToTheBufferButKeepsLongNamesWhole) {
  const std::string folder(200, 'D');
  tmp.write("c/" + folder + "/" + std::string(50, 'N') + ".TL1", recordFile(2, 0));
  const std::string name = "C:\\" + folder + "\\" + std::string(50, 'N') + ".TL1";  // 258 characters
  auto dat = t_Dat_File::Open(name);
  ASSERT_NE(dat, nullptr);
  char small[10];
  // The result counts the terminating zero: 9 characters plus the zero make 10 here, and 258 plus
  // 1 make 259 below.
  EXPECT_EQ(dat->GetFileName(small, sizeof small), 10);
  EXPECT_EQ(std::string(small), name.substr(0, 9));
  std::vector<char> big(300);
  EXPECT_EQ(dat->GetFileName(big.data(), static_cast<int>(big.size())), static_cast<int>(name.size()) + 1);
  EXPECT_EQ(std::string(big.data()), name);
}

TEST_F(DatFile, ExportTextCallsBackOncePerRecord) {
  const std::string name = write("X.TL1", std::string(recordFile(2, 0)) + "abcdef");
  auto dat = t_Dat_File::Open(name);
  ASSERT_NE(dat, nullptr);
  auto callback = [](plat::File& text, uint64_t index, const uint8_t* rec) {
    // The record bytes carry no terminator, so the length 2 is passed explicitly.
    const std::string line = std::to_string(index) + ":" + std::string(reinterpret_cast<const char*>(rec), 2) + "\n";
    (void)text.write(line.data(), static_cast<int64_t>(line.size()));
  };
  // Returns the number of records written, or -1 when the text file cannot be created.
  EXPECT_EQ(dat->ExportText("C:\\DATA\\X.TXT", callback), 3);
  EXPECT_EQ(readHostFile(tmp.path() / "c/DATA/X.TXT"), "0:ab\n1:cd\n2:ef\n");
  EXPECT_EQ(dat->ExportText("C:\\NO\\SUCH\\FOLDER\\X.TXT", callback), -1);
}

}  // namespace
