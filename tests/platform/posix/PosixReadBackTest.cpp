// Reading a file back from its medium: the figures that decide whether a
// copy saved its source.
#include <optional>

#include "PosixFixture.h"

using platform_tests::PosixDrives;

TEST_F(PosixDrives, ReadBackTellsSizeAndCrcOfWhatTheMediumHolds) {
  struct Case {
    const char* what;
    std::string bytes;
    int64_t size;
    std::optional<uint32_t> crc;  // where a check value is known
  };
  // CRC-32 check values of the ZIP polynomial.
  for (const Case& row : {Case{"empty", "", 0, 0x00000000u}, Case{"check string", "123456789", 9, 0xCBF43926u},
                          Case{"longer than one read", std::string(200000, 'a'), 200000, std::nullopt}}) {
    SCOPED_TRACE(row.what);
    onC("F.DAT", row.bytes);
    auto evidence = fs().readBack("C:\\f.dat");  // names are found whatever their case
    ASSERT_TRUE(evidence) << plat::lastError().message;
    EXPECT_EQ(evidence->size, row.size);
    if (row.crc) {
      EXPECT_EQ(evidence->crc32, *row.crc);
    }
  }
  // Two contents that differ by one byte never give the same figures.
  onC("A.DAT", std::string(200000, 'a'));
  onC("B.DAT", std::string(199999, 'a') + "b");
  EXPECT_NE(fs().readBack("C:\\A.DAT")->crc32, fs().readBack("C:\\B.DAT")->crc32);
}

TEST_F(PosixDrives, ReadBackFromARemovableDisk) {
  ASSERT_TRUE(fs().createDir("A:\\0403"));
  auto file = fs().open("A:\\0403\\COPY.RE1", plat::OpenMode::Create);
  ASSERT_TRUE(file);
  ASSERT_EQ(file->write("123456789", 9), 9);
  ASSERT_TRUE(file->close());
  auto evidence = fs().readBack("A:\\0403\\COPY.RE1");
  ASSERT_TRUE(evidence);
  EXPECT_EQ(evidence->size, 9);
  EXPECT_EQ(evidence->crc32, 0xCBF43926u);
}

TEST_F(PosixDrives, ReadBackFailsForWhatIsNoReadableFile) {
  temp.make("c/FOLDER.RE1");
  for (const char* path : {"C:\\MISSING.RE1", "C:\\FOLDER.RE1", "Q:\\NODRIVE.RE1"}) {
    SCOPED_TRACE(path);
    plat::setLastError({});
    EXPECT_FALSE(fs().readBack(path));
    EXPECT_FALSE(plat::lastError().message.empty());
  }
}
