// The count that Add reports covers every file the masks matched: odd names
// are packed and catalogued, and a file that cannot be packed raises an
// error naming it instead of a count that is short.
#include <algorithm>

#include "AddFixture.h"
#include "zip/Zip.h"

using namespace addtest;
using namespace ziptest;
using testing_support::readHostFile;

// Matches odd file names on disk with masks, adds them and compares the resulting catalogue or
// error with what was there. The first test expects each matched file to be counted and
// catalogued. The second expects one unusable name to stop the whole run, with the old archive's
// bytes and the temporary folder as before.
class AddNames : public AddFixture {};

TEST_F(AddNames, EveryMatchedFileIsCountedAndCatalogued) {
  put("RESULT/0403/0403ä1éA.CMT", "beyond Windows-1251");
  put("RESULT/0403/0403ab中c.RE1", "beyond both code pages");
  // The four bytes EF F0 E8 EC are not valid UTF-8; read as Windows-1251 they spell "прим", the
  // form the catalogue is expected to show.
  put("RESULT/0403/0403\xEF\xF0\xE8\xEC.CMT", "Windows-1251 bytes on disk");
  put("RESULT/0403/0403150Q.RE1", "upper-case twin");
  put("RESULT/0403/0403150q.RE1", "lower-case twin");

  TZip zip;
  zip.AddOptions = 0x26;
  zip.SetZipFileName(kArchive);
  // Each ? has to stand for a character, not a byte: "ä1éA" is four characters but six bytes in
  // UTF-8.
  zip.FileSpecs = {"..\\RESULT\\0403\\0403????.*"};
  EXPECT_EQ(zip.Add(), 5);
  EXPECT_FALSE(zip.AddFailed);
  ASSERT_EQ(zip.Count(), 5);
  std::vector<std::string> catalogued;
  for (const auto& entry : zip.Entries) catalogued.push_back(entry.FileName);
  std::sort(catalogued.begin(), catalogued.end());
  const std::vector<std::string> expected = {
      "RESULT\\0403\\0403150Q.RE1", "RESULT\\0403\\0403150q.RE1", "RESULT\\0403\\0403ab中c.RE1",
      "RESULT\\0403\\0403ä1éA.CMT", "RESULT\\0403\\0403прим.CMT"};
  EXPECT_EQ(catalogued, expected);
}

TEST_F(AddNames, AFileThatCannotBePackedIsNamedAndTheArchiveKept) {
  writeMonth();
  {
    TZip first;
    first.SetZipFileName(kArchive);
    first.FileSpecs = {"..\\RESULT\\0403\\0403????.RE?"};
    ASSERT_GT(first.Add(), 0);
  }
  const std::string before = readHostFile(archiveHost());
  // The colon counts as one of the four ? characters, so the mask picks this file up along with
  // the valid ones.
  put("RESULT/0403/0403a:bc.RE1", "a name Windows refuses");

  TZip zip;
  zip.AddOptions = 0x26;
  zip.SetZipFileName(kArchive);
  zip.FileSpecs = {"..\\RESULT\\0403\\0403????.RE?"};
  try {
    (void)zip.Add();
    ADD_FAILURE() << "the file was left out without a word";
  } catch (const ZipException& error) {
    EXPECT_EQ(std::string(error.what()),
              "Невозможно прочитать файл \"C:\\RESULT\\0403\\0403a:bc.RE1\": в имени есть знаки, недопустимые в "
              "именах Windows (: * ? \" < > |).");
  }
  EXPECT_EQ(readHostFile(archiveHost()), before);
  EXPECT_TRUE(tempFiles().empty());
}
