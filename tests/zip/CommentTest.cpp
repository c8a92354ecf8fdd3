// Rewriting the archive comment in place, checked by unzip.
#include "support/ZipTestSupport.h"
#include "platform/CodePage.h"
#include "zip/Zip.h"

using namespace ziptest;

namespace {

class Comment : public ZipFixture {
 protected:
  /// A real archive with two entries at C:\ARC.ZIP.
  void makeArchive(const std::string& comment = "") {
    tmp.write("c/ARC.ZIP", buildArchive({{"RESULT/0403/A.RE1", std::string(400, 'r'), 3, 30},
                                         {"B.TXT", "bbb", 3, 30}},
                                        comment));
  }
  std::string unzipComment() {
    std::string out;
    EXPECT_EQ(run("unzip -qz " + quote(onC("ARC.ZIP").string()), &out), 0) << out;
    if (!out.empty() && out.back() == '\n') out.pop_back();  // unzip ends the comment's line
    return out;
  }
  void expectUnzipTestPasses() {
    std::string out;
    EXPECT_EQ(run("unzip -tq " + quote(onC("ARC.ZIP").string()), &out), 0) << out;
  }
  size_t fileSize() { return testing_support::readHostFile(onC("ARC.ZIP")).size(); }
};

}  // namespace

TEST_F(Comment, RewriteIsWhatUnzipShows) {
  if (!haveTool("unzip")) GTEST_SKIP() << "unzip is not installed";
  makeArchive("old comment that is rather long");
  TZip zip;
  int changes = 0;
  zip.OnContentsChanged = [&](TZip&) { ++changes; };
  zip.SetZipFileName("C:\\ARC.ZIP");
  const size_t before = fileSize();

  zip.SetZipComment("Архив за март 2004, станция 31475");
  EXPECT_EQ(changes, 2);
  // Not an MS-DOS archive: the comment is stored in Windows-1251.
  EXPECT_EQ(unzipComment(), *plat::utf8ToCp1251("Архив за март 2004, станция 31475"));
  expectUnzipTestPasses();

  // The same text again writes nothing and does not notify.
  zip.SetZipComment("Архив за март 2004, станция 31475");
  EXPECT_EQ(changes, 2);

  // A shorter comment shrinks the file by the difference.
  zip.SetZipComment("short");
  EXPECT_EQ(fileSize(), before - std::string("old comment that is rather long").size() + 5);
  EXPECT_EQ(unzipComment(), "short");
  expectUnzipTestPasses();

  zip.SetZipComment("");
  EXPECT_EQ(fileSize(), before - std::string("old comment that is rather long").size());
  expectUnzipTestPasses();

  // Reopened: the catalogue reads what was written.
  zip.SetZipComment("ещё раз");
  TZip again;
  again.SetZipFileName("C:\\ARC.ZIP");
  EXPECT_EQ(again.ZipComment(), "ещё раз");
  EXPECT_EQ(again.Count(), 2);
}

TEST_F(Comment, OemArchiveStoresTheCommentInCp866) {
  if (!haveTool("unzip")) GTEST_SKIP() << "unzip is not installed";
  tmp.write("c/ARC.ZIP", buildArchive({{"A.TXT", "a", 0, 20}}));
  TZip zip;
  zip.SetZipFileName("C:\\ARC.ZIP");
  ASSERT_TRUE(zip.OemNames);
  zip.SetZipComment("Комментарий");
  std::string raw = testing_support::readHostFile(onC("ARC.ZIP"));
  EXPECT_EQ(raw.substr(raw.size() - 11), *plat::utf8ToCp866("Комментарий"));
  expectUnzipTestPasses();
  // A fresh open reads the comment bytes as ANSI; only a re-read after the
  // catalogue knows the OEM rule (as after an engine run) converts them.
  TZip fresh;
  fresh.SetZipFileName("C:\\ARC.ZIP");
  EXPECT_EQ(fresh.ZipComment(), plat::cp1251ToUtf8(*plat::utf8ToCp866("Комментарий")));
  fresh.ReadCatalogue();
  EXPECT_EQ(fresh.ZipComment(), "Комментарий");
}

TEST_F(Comment, RefusedAndIgnoredRewrites) {
  makeArchive();
  TZip zip;
  zip.SetZipFileName("C:\\ARC.ZIP");
  const std::string before = testing_support::readHostFile(onC("ARC.ZIP"));

  // No place in Windows-1251: refused, never written as '?'.
  EXPECT_THROW(zip.SetZipComment("日本"), ZipException);
  // Longer than the end record's length field can state: refused.
  EXPECT_THROW(zip.SetZipComment(std::string(65536, 'x')), ZipException);
  EXPECT_EQ(testing_support::readHostFile(onC("ARC.ZIP")), before);
  // The longest it can state is found again.
  zip.SetZipComment(std::string(65535, 'x'));
  TZip longest;
  longest.SetZipFileName("C:\\ARC.ZIP");
  EXPECT_EQ(longest.ZipComment().size(), 65535u);

  // One disk of a set (ThisDisk 1): ignored.
  tmp.write("c/ARC.ZIP", before);
  zip.SetZipFileName("C:\\ARC.ZIP");
  zip.EndRecord.ThisDisk = 1;
  zip.SetZipComment("ignored");
  EXPECT_EQ(testing_support::readHostFile(onC("ARC.ZIP")), before);

  TZip closed;
  closed.SetZipComment("nothing open");  // no archive: nothing happens
  EXPECT_EQ(closed.ZipComment(), "");
}

// A diskette that fills up while a longer comment is written: the archive
// stays byte for byte what it was (its end record never declares comment
// bytes that are not there), and the catalogue keeps the old comment.
TEST_F(Comment, AFullDisketteLeavesTheArchiveAsItWas) {
  insert(1);
  const std::string entryData = randomBytes(1000, 4);
  const std::string base = buildArchive({{"A.RE1", entryData, 3, 30}}, "old");
  struct Case {
    const char* what;
    size_t roomLeft;
  };
  for (const Case& c : {Case{"no room at all", 0}, Case{"room for part of it", 40}}) {
    SCOPED_TRACE(c.what);
    // Pad the diskette so that exactly roomLeft bytes stay free.
    tmp.write("disk1/PAD.BIN", std::string(*capacity - base.size() - c.roomLeft, 'p'));
    tmp.write("disk1/ARC.ZIP", base);
    TZip zip;
    zip.SetZipFileName("A:\\ARC.ZIP");
    EXPECT_THROW(zip.SetZipComment(std::string(200, 'n')), ZipException);
    EXPECT_EQ(testing_support::readHostFile(disk(1) / "ARC.ZIP"), base);
    EXPECT_EQ(zip.ZipComment(), "old");
    // A shorter one needs no room and is written.
    zip.SetZipComment("ok");
    TZip again;
    again.SetZipFileName("A:\\ARC.ZIP");
    EXPECT_EQ(again.ZipComment(), "ok");
    EXPECT_EQ(again.Count(), 1);
  }
}
