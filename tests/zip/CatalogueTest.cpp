// Opening archives and reading their catalogue: archives made by real
// tools, hand-made edge cases, and broken files.
#include <fstream>

#include "support/ZipTestSupport.h"
#include "platform/CodePage.h"
#include "platform/Ports.h"
#include "zip/Zip.h"

using namespace ziptest;
namespace fs = std::filesystem;

namespace {

class Catalogue : public ZipFixture {
 protected:
  /// Opens C:\<name> in `zip`, counting OnContentsChanged.
  void open(TZip& zip, const std::string& name) {
    zip.OnContentsChanged = [this](TZip&) { ++changes; };
    zip.SetZipFileName("C:\\" + name);
  }
  std::vector<std::string> names(const TZip& zip) {
    std::vector<std::string> result;
    for (const auto& e : zip.Entries) result.push_back(e.FileName);
    return result;
  }
  /// The message of the ZipException raised when opening C:\<name>.
  std::string openError(const std::string& name) {
    TZip zip;
    try {
      zip.SetZipFileName("C:\\" + name);
    } catch (const ZipException& e) {
      EXPECT_EQ(zip.Count(), 0);
      return e.what();
    }
    return "<opened>";
  }
  int changes = 0;
};

const char* const kNotZipTail = "\"\nне является нормальным Zip архивом.";

}  // namespace

// A missing archive opens empty, and nothing takes its name until the engine
// renames a complete archive into place: an empty archive left there by a
// run that was killed or refused would pass for the month's archive.
TEST_F(Catalogue, AMissingArchiveOpensEmptyAndCreatesNothing) {
  TZip zip;
  open(zip, "NEW.ZIP");
  EXPECT_FALSE(fs::exists(onC("NEW.ZIP")));
  EXPECT_EQ(zip.Count(), 0);
  EXPECT_EQ(zip.ZipComment(), "");
  EXPECT_EQ(zip.EndRecord.EndRecordPos, -1);
  EXPECT_EQ(changes, 1);

  // Its comment waits for the engine, which writes it with the entries.
  zip.SetZipComment("Станция\t27612");
  EXPECT_EQ(zip.ZipComment(), "Станция\t27612");
  EXPECT_EQ(changes, 2);
  EXPECT_FALSE(fs::exists(onC("NEW.ZIP")));
  EXPECT_THROW(zip.SetZipComment("no place in Windows-1251: \u4e2d"), ZipException);
  EXPECT_FALSE(fs::exists(onC("NEW.ZIP")));

  // Closing: empty name clears the catalogue and still notifies.
  zip.SetZipFileName("");
  EXPECT_EQ(changes, 3);
  EXPECT_EQ(zip.ZipFileName(), "");
}

TEST_F(Catalogue, ArchivesOfInfoZip) {
  if (!haveTool("zip")) GTEST_SKIP() << "Info-ZIP zip is not installed";
  tmp.write("src/RESULT/0403/0403011A.RE1", randomBytes(5000, 1));
  tmp.write("src/RESULT/0403/0403012A.RE1", std::string(3000, 'a'));
  tmp.write("src/TOP.TXT", "top");
  const std::string src = quote((tmp.path() / "src").string());
  // Named one by one: zip -r would store them in the order the file system
  // lists them, which differs between file systems (tmpfs, ext4).
  ASSERT_EQ(run("cd " + src + " && zip -q " + quote(onC("PLAIN.ZIP").string()) +
                " RESULT RESULT/0403 RESULT/0403/0403011A.RE1 RESULT/0403/0403012A.RE1 TOP.TXT"),
            0);
  ASSERT_EQ(run("cd " + src + " && zip -q -r -z " + quote(onC("COMMENT.ZIP").string()) +
                " TOP.TXT < " + quote(tmp.write("comment.txt", "Станция 31475\nмарт").string())),
            0);
  ASSERT_EQ(run("seq 1 3000 | zip -q -fz- - - | cat > " + quote(onC("STREAM.ZIP").string())), 0);

  {
    TZip zip;
    open(zip, "PLAIN.ZIP");
    EXPECT_EQ(names(zip), (std::vector<std::string>{"RESULT\\", "RESULT\\0403\\",
                                                    "RESULT\\0403\\0403011A.RE1",
                                                    "RESULT\\0403\\0403012A.RE1", "TOP.TXT"}));
    EXPECT_EQ(zip.Count(), 5);
    EXPECT_EQ(zip.ZipComment(), "");
    EXPECT_FALSE(zip.OemNames);  // made on Unix
    EXPECT_EQ(zip.Entries[2].Header.UncompressedSize, 5000u);
    EXPECT_EQ(zip.Entries[2].Header.Crc32, crc32Of(randomBytes(5000, 1)));
  }
  {
    TZip zip;
    open(zip, "COMMENT.ZIP");
    EXPECT_EQ(names(zip), std::vector<std::string>{"TOP.TXT"});
    EXPECT_EQ(zip.ZipComment(), "Станция 31475\r\nмарт");  // UTF-8 as written on Linux (zip adds CR)
  }
  {
    TZip zip;
    open(zip, "STREAM.ZIP");
    ASSERT_EQ(zip.Count(), 1);
    EXPECT_EQ(zip.Entries[0].FileName, "-");
    EXPECT_TRUE(zip.Entries[0].Header.Flags & 0x08);  // data descriptor
  }
}

TEST_F(Catalogue, ArchiveOfPythonZipfile) {
  if (!haveTool("python3")) GTEST_SKIP() << "python3 is not installed";
  const std::string script =
      "import zipfile,sys\n"
      "with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as z:\n"
      "    z.writestr('DATA/0403/A.TL1', b'x' * 1000)\n"
      "    z.writestr('Отчёт.txt', 'текст')\n"
      "    z.comment = b'python comment'\n";
  auto py = tmp.write("make.py", script);
  ASSERT_EQ(run("python3 " + quote(py.string()) + " " + quote(onC("PY.ZIP").string())), 0);
  TZip zip;
  open(zip, "PY.ZIP");
  EXPECT_EQ(names(zip), (std::vector<std::string>{"DATA\\0403\\A.TL1", "Отчёт.txt"}));
  EXPECT_EQ(zip.ZipComment(), "python comment");
}

TEST_F(Catalogue, BytesInFrontAndOemNames) {
  // First entry made on MS-DOS: names and entry comments are CP866.
  const std::string oemName = *plat::utf8ToCp866("ОТЧЕТ/ФАЙЛ.TXT");
  const std::string oemComment = *plat::utf8ToCp866("примечание");
  const std::string front = "SFX stub bytes in front of the archive";
  tmp.write("c/DOS.ZIP", buildArchive({{oemName, "abc", 0, 20, 0, oemComment},
                                       {"SECOND.TXT", "defg", 3, 20}},
                                      *plat::utf8ToCp1251("комментарий"), front));
  TZip zip;
  open(zip, "DOS.ZIP");
  EXPECT_TRUE(zip.OemNames);
  EXPECT_EQ(names(zip), (std::vector<std::string>{"ОТЧЕТ\\ФАЙЛ.TXT", "SECOND.TXT"}));
  EXPECT_EQ(zip.Entries[0].FileComment, "примечание");
  // A fresh open reads the archive comment as ANSI, whatever the names are.
  EXPECT_EQ(zip.ZipComment(), "комментарий");
  EXPECT_EQ(zip.EndRecord.EndRecordPos,
            static_cast<int32_t>(testing_support::readHostFile(onC("DOS.ZIP")).size() - 22 - 11));
  if (haveTool("unzip")) {
    std::string out;
    EXPECT_LE(run("unzip -tq " + quote(onC("DOS.ZIP").string()), &out), 1) << out;
  }
  // A re-read follows the rule found by the previous read.
  zip.ReadCatalogue();
  EXPECT_EQ(zip.ZipComment(), plat::cp866ToUtf8(*plat::utf8ToCp1251("комментарий")));

  struct Case {
    uint8_t host, madeBy;
    bool oem;
  };
  for (const Case& c : {Case{0, 20, true}, Case{6, 20, true}, Case{11, 50, true},
                        Case{11, 20, false}, Case{3, 30, false}, Case{10, 50, false}}) {
    SCOPED_TRACE(std::to_string(c.host) + "/" + std::to_string(c.madeBy));
    tmp.write("c/HOST.ZIP", buildArchive({{"A/B.TXT", "x", c.host, c.madeBy}}));
    TZip probe;
    probe.SetZipFileName("C:\\HOST.ZIP");
    EXPECT_EQ(probe.OemNames, c.oem);
    EXPECT_EQ(names(probe), std::vector<std::string>{"A\\B.TXT"});
  }
  // Host 11 / version 20: names kept as stored (ANSI).
  tmp.write("c/ANSI.ZIP", buildArchive({{*plat::utf8ToCp1251("ДАННЫЕ.TXT"), "x", 11, 20}}));
  TZip ansi;
  ansi.SetZipFileName("C:\\ANSI.ZIP");
  EXPECT_EQ(names(ansi), std::vector<std::string>{"ДАННЫЕ.TXT"});
}

// The end record is searched for over the whole range its comment length
// allows: every comment the field can state is found, as `unzip -t` finds it.
TEST_F(Catalogue, CommentLengthLimitOfTheEndRecordSearch) {
  for (size_t length : {size_t{0}, size_t{1}, size_t{65513}, size_t{65514}, size_t{65535}, size_t{70000}}) {
    SCOPED_TRACE(length);
    std::string archive = buildArchive({{"A.TXT", "a"}}, std::string(length, 'c'));
    if (length > 65535) archive = buildArchive({}) + std::string(length, 'c');  // no room in the field
    tmp.write("c/LONG.ZIP", archive);
    if (length <= 65535) {
      TZip zip;
      zip.SetZipFileName("C:\\LONG.ZIP");
      EXPECT_EQ(zip.ZipComment().size(), length);
      EXPECT_EQ(zip.Count(), 1);
    } else {
      EXPECT_EQ(openError("LONG.ZIP"), "\"C:\\LONG.ZIP" + std::string(kNotZipTail));
    }
  }
}

TEST_F(Catalogue, BrokenArchivesRaiseTheirMessages) {
  const std::string good = buildArchive({{"ONE.TXT", "1"}, {"TWO.TXT", "22"}}, "note");
  const size_t end = good.size() - 4 - 22;
  auto patched = [&](size_t offset, std::string bytes) {
    std::string copy = good;
    copy.replace(offset, bytes.size(), bytes);
    return copy;
  };
  struct Case {
    const char* what;
    std::string bytes;
    std::string message;  // "" = opens
  };
  const std::string notZip = "\"C:\\BAD.ZIP" + std::string(kNotZipTail);
  const std::string central = "\"C:\\BAD.ZIP\"\nповреждён: заголовки центрального каталога не читаются.\n"
                              "Архив не может быть прочитан и изменён.";
  const std::string mismatch = "\"C:\\BAD.ZIP\"\nповреждён: центральный каталог не согласуется с конечной "
                               "записью архива.\nАрхив не может быть прочитан и изменён.";
  for (const Case& c : {
           Case{"21 bytes", std::string(21, '\0'), notZip},
           Case{"no signature", std::string(500, 'z'), notZip},
           Case{"ThisDisk 1001", patched(end + 4, "\xE9\x03"), notZip},
           Case{"CentralDisk 1001", patched(end + 6, "\xE9\x03"), notZip},
           Case{"count above the headers", patched(end + 8, std::string("\x03\x00\x03\x00", 4)), mismatch},
           Case{"count below the headers", patched(end + 8, std::string("\x01\x00\x01\x00", 4)), mismatch},
           Case{"count wrapped to 0", patched(end + 8, std::string("\x00\x00\x00\x00", 4)), mismatch},
           Case{"entries on this disk differ", patched(end + 10, "\x03\x00"), mismatch},
           Case{"central size past the start", patched(end + 12, std::string("\xFF\xFF\x00\x00", 4)), mismatch},
           Case{"central size too small", patched(end + 12, std::string("\x10\x00\x00\x00", 4)), mismatch},
           Case{"central size one short", patched(end + 12, std::string(1, char(good[end + 12] - 1))), central},
           Case{"offset beyond the directory", patched(end + 16, std::string(1, char(good[end + 16] + 1))),
                mismatch},
           Case{"comment cut short", good.substr(0, good.size() - 2), ""},
           Case{"bad central signature", patched(good.find("PK\x01\x02"), "PK\x01\x03"), central},
       }) {
    SCOPED_TRACE(c.what);
    tmp.write("c/BAD.ZIP", c.bytes);
    EXPECT_EQ(openError("BAD.ZIP"), c.message.empty() ? "<opened>" : c.message);
  }
  TZip zip;
  tmp.write("c/BAD.ZIP", good.substr(0, good.size() - 2));
  zip.SetZipFileName("C:\\BAD.ZIP");
  EXPECT_EQ(zip.ZipComment(), "");  // shorter than its length: empty, no error
  EXPECT_EQ(zip.Count(), 2);
}

// Info-ZIP packing standard input into a file writes a Zip64 end record and
// locator in front of the end record although every value fits.
TEST_F(Catalogue, ArchivesOfInfoZipPackedFromStandardInput) {
  if (!haveTool("zip")) GTEST_SKIP() << "Info-ZIP zip is not installed";
  ASSERT_EQ(run("echo x | zip -q " + quote(onC("STDIN.ZIP").string()) + " -"), 0);
  const std::string archive = testing_support::readHostFile(onC("STDIN.ZIP"));
  const size_t locator = archive.size() - 22 - 20;
  const size_t record = locator - 56;
  ASSERT_EQ(archive.substr(locator, 4), std::string("PK\x06\x07", 4));
  ASSERT_EQ(archive.substr(record, 4), std::string("PK\x06\x06", 4));
  auto patched = [&](size_t offset, std::string bytes) {
    std::string copy = archive;
    copy.replace(offset, bytes.size(), bytes);
    return copy;
  };
  const std::string mismatch = "\"C:\\BAD.ZIP\"\nповреждён: центральный каталог не согласуется с конечной "
                               "записью архива.\nАрхив не может быть прочитан и изменён.";
  const std::string zip64 =
      "\"C:\\BAD.ZIP\"\nимеет формат Zip64 (более 4 ГБ или более 65535 файлов), он не поддерживается.";
  struct Case {
    const char* what;
    std::string bytes;
    std::string message;  // "" = opens with its one entry "-"
  };
  for (const Case& c : {
           Case{"as written", archive, ""},
           Case{"bytes in front", "SFX stub in front" + archive, ""},
           Case{"classic fields say see Zip64",
                patched(archive.size() - 22 + 8, std::string(12, '\xFF')), ""},
           Case{"more entries than 65535", patched(record + 24, std::string("\x00\x00\x01\x00\x00\x00\x00\x00"
                                                                           "\x00\x00\x01\x00", 12)),
                zip64},
           Case{"directory beyond 4 GiB", patched(record + 52, std::string("\x01", 1)), zip64},
           Case{"records disagree on the count", patched(record + 24, std::string("\x02\x00\x00\x00\x00\x00\x00\x00"
                                                                                 "\x02\x00", 10)),
                mismatch},
           Case{"records disagree on the size", patched(record + 40, std::string(1, char(archive[record + 40] + 1))),
                mismatch},
           Case{"locator points elsewhere", patched(locator + 8, std::string(1, char(archive[locator + 8] + 1))),
                mismatch},
           Case{"record of a set", patched(locator + 16, std::string("\x02", 1)), zip64},
       }) {
    SCOPED_TRACE(c.what);
    tmp.write("c/BAD.ZIP", c.bytes);
    if (!c.message.empty()) {
      EXPECT_EQ(openError("BAD.ZIP"), c.message);
      continue;
    }
    TZip zip;
    open(zip, "BAD.ZIP");
    EXPECT_EQ(names(zip), std::vector<std::string>{"-"});
    EXPECT_EQ(zip.EndRecord.CentralEndPos, static_cast<int32_t>(c.bytes.size() - 22 - 20 - 56));
  }
}

TEST_F(Catalogue, NoMediumAndUncreatableArchive) {
  insert(0);
  TZip zip;
  try {
    zip.SetZipFileName("A:\\X.ZIP");
    FAIL() << "opened without a medium";
  } catch (const ZipException& e) {
    EXPECT_STREQ(e.what(), "Нет доступа к выбранному устройству!");
  }
  EXPECT_EQ(zip.ZipFileName(), "A:\\X.ZIP");
  try {
    zip.SetZipFileName("C:\\NO\\SUCH\\FOLDER\\X.ZIP");
    FAIL() << "created in a missing folder";
  } catch (const ZipException& e) {
    EXPECT_STREQ(e.what(), "Невозможно создать \n\"C:\\NO\\SUCH\\FOLDER\\X.ZIP\"");
  }
}

// Every truncation and many single-byte corruptions of a real archive give
// the catalogue or a ZipException: never a crash, a hang or another error.
TEST_F(Catalogue, TruncatedAndCorruptedArchivesNeverCrash) {
  std::string archive;
  if (haveTool("zip")) {
    tmp.write("src/A.TXT", std::string(700, 'a'));
    tmp.write("src/DIR/B.BIN", randomBytes(900, 7));
    ASSERT_EQ(run("cd " + quote((tmp.path() / "src").string()) + " && echo comment | zip -q -r -z " +
                  quote(onC("REAL.ZIP").string()) + " A.TXT DIR"),
              0);
    archive = testing_support::readHostFile(onC("REAL.ZIP"));
  } else {
    archive = buildArchive({{"A.TXT", std::string(700, 'a')}, {"DIR/B.BIN", randomBytes(900, 7)}}, "comment");
  }
  auto check = [&](const std::string& bytes) {
    tmp.write("c/FUZZ.ZIP", bytes);
    TZip zip;
    try {
      zip.SetZipFileName("C:\\FUZZ.ZIP");
      EXPECT_LE(zip.Count(), 3);
    } catch (const ZipException&) {
    }
  };
  for (size_t length = 0; length < archive.size(); ++length) {
    SCOPED_TRACE("truncated to " + std::to_string(length));
    check(archive.substr(0, length));
  }
  const size_t central = archive.find("PK\x01\x02");
  for (size_t offset = central; offset < archive.size(); ++offset) {
    for (unsigned char value : {0x00, 0xFF}) {
      SCOPED_TRACE("byte " + std::to_string(offset) + " := " + std::to_string(value));
      std::string copy = archive;
      copy[offset] = static_cast<char>(value);
      check(copy);
    }
  }
  // A record naming another disk is refused by what the file itself holds
  // before any disk is asked for; a prompt, if any, asks for a disk.
  const std::vector<std::string> prompts = ui.takeUnanswered();
  for (const std::string& line : prompts) EXPECT_NE(line.find("[ Диск "), std::string::npos) << line;
}
