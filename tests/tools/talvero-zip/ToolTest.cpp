// talvero-zip from the command line: list, comment and span with scripted
// answers, as an operator or a test script uses it.
#include <algorithm>
#include <cstdio>
#include <map>

#include "support/DriveTable.h"
#include "support/ZipTestSupport.h"

using namespace ziptest;
namespace fs = std::filesystem;

namespace {

// A printed line's TAB-separated fields, as they stand (escapes kept).
std::vector<std::string> fieldsOf(const std::string& line) {
  std::vector<std::string> fields;
  for (size_t at = 0;;) {
    const size_t tab = line.find('\t', at);
    fields.push_back(line.substr(at, tab - at));
    if (tab == std::string::npos) return fields;
    at = tab + 1;
  }
}

class Tool : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(std::string(TALVERO_BIN_DIR) + "/talvero-zip"))
      GTEST_SKIP() << "talvero-zip is not built";
    tmp.make("c");
    tmp.make("disk1");
    tmp.make("disk2");
    tmp.make("disk3");
    testing_support::DriveTable()
        .fixed('C', tmp.path() / "c")
        .removable('A', tmp.path() / "disk1", 300000)
        .writeInto(tmp.path() / "config");
  }
  /// Runs the tool in C:\ with the answers given; its exit status.
  int tool(const std::string& arguments, const std::string& answers = "") {
    std::string command = "cd " + quote((tmp.path() / "c").string()) + " && " +
                          quote(std::string(TALVERO_BIN_DIR) + "/talvero-zip") + " --config-dir " +
                          quote((tmp.path() / "config").string());
    if (!answers.empty()) command += " --answers " + quote(tmp.write("answers.txt", answers).string());
    return run(command + " " + arguments + " 2>/dev/null", &output);
  }
  testing_support::TempDir tmp;
  std::string output;
};

}  // namespace

TEST_F(Tool, ListAndComment) {
  tmp.write("c/ARC.ZIP", buildArchive({{"RESULT/A.RE1", "abc", 3, 30}, {"B.TXT", "", 3, 30}}, "two\nlines"));
  ASSERT_EQ(tool("list 'C:\\ARC.ZIP'"), 0) << output;
  EXPECT_EQ(output,
            "RESULT\\\\A.RE1\t3\t3\t352441c2\n"
            "B.TXT\t0\t0\t00000000\n"
            "COMMENT\ttwo\\nlines\n"
            "ENTRIES\t2\n"
            "DISK\t0\n");

  ASSERT_EQ(tool("comment " + quote((tmp.path() / "c" / "ARC.ZIP").string()) + " 'новый'"), 0) << output;
  EXPECT_EQ(output, "");
  ASSERT_EQ(tool("list 'C:\\ARC.ZIP'"), 0);
  EXPECT_NE(output.find("COMMENT\tновый\n"), std::string::npos) << output;

  tmp.write("c/BAD.ZIP", "not an archive at all");
  EXPECT_EQ(tool("list 'C:\\BAD.ZIP'"), 1);
  EXPECT_EQ(output, "ERROR\t\"C:\\\\BAD.ZIP\"\\nне является нормальным Zip архивом.\n");

  EXPECT_EQ(tool("list"), 2);
  EXPECT_EQ(tool("frobnicate X"), 2);
  EXPECT_EQ(tool("list /nowhere/X.ZIP"), 2);  // a host path on no drive
}

TEST_F(Tool, SpanWithScriptedDiskettes) {
  tmp.write("c/SRC.ZIP", buildArchive({{"A.BIN", randomBytes(400000, 5), 3, 30}}));
  const std::string answers = "ok\nmedium A: " + (tmp.path() / "disk2").string() + "\nok\n";
  ASSERT_EQ(tool("span 'C:\\SRC.ZIP' 'A:\\SET.ZIP'", answers), 0) << output;
  EXPECT_NE(output.find("\tВставьте [ Диск 2 ] архива Zip в дисковод\\nпрежде чем нажать [ OK ] "
                        "для продолжения ...\t0x41\tok\n"),
            std::string::npos)
      << output;
  EXPECT_NE(output.find("SPAN\ttrue\n"), std::string::npos) << output;
  EXPECT_TRUE(fs::exists(tmp.path() / "disk2" / "SET.ZIP"));

  // The last disk is in the drive: listing reads the set.
  // The first disk is in the drive: asked for the last one.
  ASSERT_EQ(tool("list 'A:\\SET.ZIP'", "medium A: " + (tmp.path() / "disk2").string() + "\nok\n"), 0);
  EXPECT_NE(output.find("\tЭто [ Диск 1 ] многотомного архива Zip."), std::string::npos) << output;
  EXPECT_NE(output.find("DISK\t1\n"), std::string::npos) << output;
  EXPECT_NE(output.find("ENTRIES\t1\n"), std::string::npos) << output;

  // No answers: the first prompt is refused, and the run says so.
  EXPECT_EQ(tool("span 'C:\\SRC.ZIP' 'A:\\OTHER.ZIP'"), 4);
  EXPECT_NE(output.find("\tcancel\nNOANSWER\n"), std::string::npos) << output;
  EXPECT_NE(output.find("SPAN\tfalse\n"), std::string::npos) << output;
}

// A mistyped name is no archive: the commands that read one refuse it and
// create nothing, and a set is never made of a missing or empty archive (it
// would replace an older set on the diskette).
TEST_F(Tool, CommandsThatReadAnArchiveRefuseAMissingOrEmptyOne) {
  const std::string older = "an older set on this diskette";
  tmp.write("disk1/SET.ZIP", older);
  struct Case {
    const char* what;
    std::string arguments;
    std::string error;
  };
  for (const Case& c : {Case{"list", "list 'C:\\NONE.ZIP'", "Архив C:\\\\NONE.ZIP не найден."},
                        Case{"comment", "comment 'C:\\NONE.ZIP' text", "Архив C:\\\\NONE.ZIP не найден."},
                        Case{"span", "span 'C:\\NONE.ZIP' 'A:\\SET.ZIP'", "Архив C:\\\\NONE.ZIP не найден."},
                        Case{"span of an empty archive", "span 'C:\\EMPTY.ZIP' 'A:\\SET.ZIP'",
                             "Архив C:\\\\EMPTY.ZIP пуст: многотомный архив не создаётся."}}) {
    SCOPED_TRACE(c.what);
    tmp.write("c/EMPTY.ZIP", buildArchive({}));
    EXPECT_EQ(tool(c.arguments, "ok\nok\n"), 1) << output;
    EXPECT_EQ(output, "ERROR\t" + c.error + "\n");
    EXPECT_FALSE(fs::exists(tmp.path() / "c" / "NONE.ZIP"));
    EXPECT_EQ(testing_support::readHostFile(tmp.path() / "disk1" / "SET.ZIP"), older);
    EXPECT_EQ(testing_support::readHostFile(tmp.path() / "c" / "EMPTY.ZIP"), buildArchive({}));
  }
}

// An update of a damaged archive fails and leaves it byte for byte: an entry
// whose central size disagrees with its local header is refused before the
// engine writes; one whose data no longer inflates to its CRC-32 (headers
// agreeing, so the engine copies it) is caught by the read-back, and the old
// archive is put back.
TEST_F(Tool, AddToADamagedArchiveFailsAndLeavesItAsItWas) {
  const std::string good = buildArchive({{"OLD/A.RE1", "first results", 3, 30}, {"OLD/B.RE1", std::string(400, 'b'), 3, 30}});
  const size_t end = good.size() - 22;
  const size_t central = uint8_t(good[end + 16]) | uint8_t(good[end + 17]) << 8;
  const size_t secondCentral = central + 46 + 9, secondData = 30 + 9 + 13 + 30 + 9;
  std::string understated = good;
  understated[secondCentral + 20] = char(400 - 256 - 1);  // 399: one byte short
  std::string corrupted = good;
  corrupted[secondData + 100] = 'X';
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<std::string> inError;
  };
  for (const Case& c :
       {Case{"central size understated", understated,
             {"Архив \"C:\\\\ARC.ZIP\" повреждён: запись \"OLD/B.RE1\"", "сжатый размер: в центральном каталоге 399"}},
        Case{"data that no longer inflates to its CRC", corrupted,
             {"после записи не прошёл проверку: запись \"OLD\\\\B.RE1\"", "Возвращён прежний архив"}}}) {
    SCOPED_TRACE(c.what);
    tmp.write("c/ARC.ZIP", c.bytes);
    tmp.write("c/DATA/0403011A.TL1", "new raw data");
    EXPECT_EQ(tool("add 'C:\\ARC.ZIP' 'DATA\\*.*'"), 1) << output;
    ASSERT_EQ(output.rfind("ERROR\t", 0), 0u) << output;
    for (const std::string& part : c.inError) EXPECT_NE(output.find(part), std::string::npos) << output;
    EXPECT_EQ(testing_support::readHostFile(tmp.path() / "c" / "ARC.ZIP"), c.bytes);
  }
}

// Entries sharing one record (a few bytes making every reader inflate the
// same data once per entry) are a damaged archive: listed or updated, it is
// refused, named by the entry, and left byte for byte.
TEST_F(Tool, AnArchiveWhoseEntriesOverlapIsRefusedAndLeftAsItWas) {
  const std::string bomb = entriesAtOneRecord(64, std::string(4000, '\0'));
  tmp.write("c/ARC.ZIP", bomb);
  tmp.write("c/DATA/0403011A.TL1", "new raw data");
  for (const char* arguments : {"list 'C:\\ARC.ZIP'", "add 'C:\\ARC.ZIP' 'DATA\\*.*'"}) {
    SCOPED_TRACE(arguments);
    EXPECT_EQ(tool(arguments), 1) << output;
    EXPECT_EQ(output.rfind("ERROR\t", 0), 0u) << output;
    EXPECT_NE(output.find("данные записи \"BOMB\\\\01.BIN\" перекрываются с данными записи \"BOMB\\\\00.BIN\""),
              std::string::npos)
        << output;
    EXPECT_EQ(output.find("ENTRIES"), std::string::npos) << output;
    EXPECT_EQ(testing_support::readHostFile(tmp.path() / "c" / "ARC.ZIP"), bomb);
  }
}

// Two sets of one layout (same names and sizes, other contents) spanned by
// the tool onto their own diskettes: a disk of the other set put in for
// this one's disk 2 is recognised by the records on it and asked for
// again; a cancelled prompt, or a last disk cut short, fails the listing
// instead of listing nothing or prompting without end.
TEST_F(Tool, ADiskOfAnotherSetIsRecognisedAndAskedForAgain) {
  auto setSource = [](const char* words, uint32_t seed) {
    std::vector<HandEntry> entries{{"FILL.BIN", randomBytes(260000, seed), 3, 30}};
    for (int i = 0; i < 1000; ++i) {
      char name[200], data[40];
      std::snprintf(name, sizeof name, "FOLDER/%04d/%0140d.TXT", i, i);
      std::snprintf(data, sizeof data, "%s %04d", words, i);
      entries.push_back({name, data, 3, 30});
    }
    return buildArchive(entries);
  };
  auto diskOf = [&](int set, int n) { return tmp.make("set" + std::to_string(set) + "disk" + std::to_string(n)); };
  for (int set : {1, 2}) {
    SCOPED_TRACE(set);
    tmp.write("c/SRC.ZIP", setSource(set == 1 ? "data of entry" : "DATA OF ENTRY", uint32_t(set)));
    std::string answers;
    for (int n = 1; n <= 3; ++n) answers += "medium A: " + diskOf(set, n).string() + "\nok\n";
    ASSERT_EQ(tool("span 'C:\\SRC.ZIP' 'A:\\SET.ZIP'", answers), 0) << output;
    ASSERT_TRUE(fs::exists(diskOf(set, 3) / "SET.ZIP")) << output;
    ASSERT_FALSE(fs::exists(diskOf(set, 4) / "SET.ZIP")) << output;
  }
  // The drive holds what the table names (disk1) until an answer changes it.
  auto inDrive = [&](const fs::path& disk, const std::string& bytes) {
    fs::remove_all(tmp.path() / "disk1");
    fs::copy(disk, tmp.path() / "disk1", fs::copy_options::recursive);
    tmp.write("disk1/SET.ZIP", bytes);
  };
  const std::string lastOfSet2 = testing_support::readHostFile(diskOf(2, 3) / "SET.ZIP");
  const std::string medium1 = "medium A: " + diskOf(1, 2).string() + "\n";
  const std::string medium2 = "medium A: " + diskOf(2, 2).string() + "\n";
  const std::string wrongDisk = "\tДиск в дисководе не является [ Диском 2 ] многотомного архива Zip\\n\"A:\\\\SET.ZIP\"";

  inDrive(diskOf(2, 3), lastOfSet2);
  ASSERT_EQ(tool("list 'A:\\SET.ZIP'", medium1 + "ok\n" + medium2 + "ok\n"), 0) << output;
  EXPECT_NE(output.find(wrongDisk), std::string::npos) << output;
  EXPECT_NE(output.find("ENTRIES\t1001\n"), std::string::npos) << output;
  EXPECT_NE(output.find("FOLDER\\\\0999\\\\" + std::string(137, '0') + "999.TXT\t18\t18\t" +
                        [] {
                          char crc[9];
                          std::snprintf(crc, sizeof crc, "%08x", crc32Of("DATA OF ENTRY 0999"));
                          return std::string(crc);
                        }()),
            std::string::npos)
      << "listed from set 2";
  EXPECT_EQ(output.find("data of entry"), std::string::npos);

  struct Case {
    const char* what;
    fs::path disk;
    std::string bytes;
    std::string answers;
    std::string error;
  };
  for (const Case& c :
       {Case{"the wrong disk's prompt cancelled", diskOf(2, 3), lastOfSet2, medium1 + "ok\ncancel\n",
             "ERROR\t[ Диск 2 ] многотомного архива Zip\\n\"A:\\\\SET.ZIP\"\\nне вставлен: архив не прочитан.\n"},
        Case{"the last disk's prompt cancelled", diskOf(2, 1),
             testing_support::readHostFile(diskOf(2, 1) / "SET.ZIP"), "cancel\n",
             "ERROR\tПоследний диск многотомного архива Zip\\n\"A:\\\\SET.ZIP\"\\nне вставлен: архив не прочитан.\n"},
        Case{"a last disk cut short", diskOf(2, 3), lastOfSet2.substr(0, lastOfSet2.size() - 30), "ok\nok\nok\n",
             "ERROR\t[ Диск 3 ] многотомного архива Zip\\n\"A:\\\\SET.ZIP\"\\nвставлен как последний, но на нём нет "
             "конечной записи архива: диск повреждён (обрезан) или это не последний диск.\\nАрхив не прочитан.\n"}}) {
    SCOPED_TRACE(c.what);
    inDrive(c.disk, c.bytes);
    EXPECT_EQ(tool("list 'A:\\SET.ZIP'", c.answers), 1) << output;
    EXPECT_EQ(output.find("ENTRIES"), std::string::npos) << output;
    ASSERT_GE(output.size(), c.error.size());
    EXPECT_EQ(output.substr(output.size() - c.error.size()), c.error) << output;
  }
  EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 2) << "one prompt, then the error: " << output;
}

// `register` reads the register a save of a sample station recorded, as
// the window "Где хранится…" shows it, and never writes it; a missing
// register is refused and nothing is made in its place.
TEST_F(Tool, RegisterPrintsWhatASaveRecordedAndWritesNothing) {
  const fs::path station = tmp.path() / "station";
  const std::string bin = std::string(TALVERO_BIN_DIR) + "/";
  ASSERT_EQ(run(quote(bin + "talvero-make-station") + " " + quote(station.string()) +
                    " --months 1 --last-month 2004-03 >/dev/null"),
            0);
  const std::string config = " --config-dir " + quote((station / "config").string());
  ASSERT_EQ(run("cd " + quote((station / "root/STATION/BACKUP").string()) + " && printf 'ok\\ntext 27612\\nmonth " +
                "2004-03\\nok\\nno\\n' | " + quote(bin + "talvero-batch") + config + " --answers - idBackUp",
                &output),
            0)
      << output;
  // One file of the month gone and restored from that folder.
  fs::path taken;
  for (const auto& file : fs::directory_iterator(station / "root/STATION/RESULT/0403"))
    if (taken.empty() || file.path() < taken) taken = file.path();
  ASSERT_TRUE(fs::remove(taken));
  ASSERT_EQ(run("cd " + quote((station / "root/STATION/BACKUP").string()) + " && printf 'ok\\ntext 27612\\nmonth " +
                "2004-03\\nyes\\nno\\nyes\\nyes\\nok\\n' | " + quote(bin + "talvero-batch") + config +
                " --answers - idRestore",
                &output),
            0)
      << output;
  ASSERT_TRUE(fs::exists(taken)) << output;
  const fs::path db = station / "root/STATION/ARCHIVE/TALVERO.DB";
  const std::string before = testing_support::readHostFile(db);
  const auto registerTool = [&](const std::string& arguments) {
    return run(quote(bin + "talvero-zip") + config + " register " + arguments + " 2>/dev/null", &output);
  };

  ASSERT_EQ(registerTool("'C:\\STATION\\ARCHIVE\\TALVERO.DB' 2004-03"), 0) << output;
  const auto lines = testing_support::linesOf(output);
  // The results' folder (no raw data, no deletion), the restore, and a line per file of it.
  ASSERT_GE(lines.size(), 3u) << output;
  const auto fields = fieldsOf(lines[0]);
  ASSERT_EQ(fields.size(), 9u) << lines[0];
  EXPECT_EQ(fields[0], "COPY");
  EXPECT_EQ(fields[2], "A:\\\\RESULT\\\\0403\\\\");
  EXPECT_EQ(fields[3], "папка на диске");
  EXPECT_EQ(fields[4], "результаты");
  EXPECT_NE(fields[5], "0");
  EXPECT_EQ(fields[7], "");
  EXPECT_EQ(fields[8], "не проверялась");
  const auto restore = fieldsOf(lines[1]);
  ASSERT_EQ(restore.size(), 9u) << lines[1];
  EXPECT_EQ(restore[0], "RESTORE");
  EXPECT_EQ(restore[2], "результаты");
  EXPECT_EQ(restore[3], "папка на диске");
  EXPECT_EQ(restore[5], "A:\\\\RESULT\\\\0403\\\\");
  EXPECT_EQ(restore[6], "C:\\\\STATION\\\\RESULT\\\\0403\\\\");
  EXPECT_EQ(restore[7], fields[5]);  // every file of the copy, each with its outcome
  EXPECT_EQ(restore[8], "");
  ASSERT_EQ(lines.size(), 2 + std::stoul(fields[5])) << output;
  size_t restored = 0, there = 0;
  for (size_t i = 2; i < lines.size(); ++i) {
    const auto file = fieldsOf(lines[i]);
    ASSERT_EQ(file.size(), 4u) << lines[i];
    EXPECT_EQ(file[0], "RESTORE_FILE");
    if (file[2] == "восстановлен") {
      ++restored;
      EXPECT_EQ(file[1], taken.filename().string());
    }
    there += file[2] == "уже был на месте";
    EXPECT_EQ(file[3], "") << lines[i];
  }
  EXPECT_EQ(restored, 1u) << output;
  EXPECT_EQ(there, lines.size() - 3) << output;

  ASSERT_EQ(registerTool(quote(db.string())), 0) << output;  // the media, by host path
  ASSERT_EQ(testing_support::linesOf(output).size(), 1u) << output;
  EXPECT_EQ(output.rfind("MEDIUM\t" + fields[1] + "\t1\t2004-03\t" + fields[6] + "\t\tне проверялся\n", 0), 0u)
      << output;
  EXPECT_EQ(registerTool("'C:\\STATION\\ARCHIVE\\TALVERO.DB' 2004-04"), 0);
  EXPECT_EQ(output, "");

  EXPECT_EQ(testing_support::readHostFile(db), before);
  EXPECT_FALSE(fs::exists(db.string() + "-journal"));

  EXPECT_EQ(registerTool("'C:\\STATION\\ARCHIVE\\NONE.DB'"), 1);
  EXPECT_EQ(output, "ERROR\tРеестр копий C:\\\\STATION\\\\ARCHIVE\\\\NONE.DB: файл не найден.\n");
  EXPECT_FALSE(fs::exists(station / "root/STATION/ARCHIVE/NONE.DB"));
  EXPECT_EQ(registerTool("'C:\\STATION\\NOWHERE\\TALVERO.DB'"), 1);
  EXPECT_FALSE(fs::exists(station / "root/STATION/NOWHERE"));

  for (const char* usage : {"", "'C:\\STATION\\ARCHIVE\\TALVERO.DB' 2004-13", "'C:\\X.DB' 2004-03 extra",
                            "'C:\\X.DB' 200403"}) {
    SCOPED_TRACE(usage);
    EXPECT_EQ(registerTool(usage), 2);
  }
}

// extract: one line per entry, an existing file decided by --existing, and
// a set read from its last volume with the other disks asked for; the exit
// status says whether anything failed or was cancelled.
TEST_F(Tool, ExtractAnArchiveAndASet) {
  tmp.write("c/ARC.ZIP", buildArchive({{"RESULT/A.RE1", "results", 3, 30}, {"B.TXT", "from the archive", 3, 30},
                                       {"../C.TXT", "outside", 3, 30}}));
  tmp.write("c/OUT/B.TXT", "on the disk");
  struct Case {
    const char* existing;
    std::string bLine;
    std::map<std::string, std::string> files;
  };
  for (const Case& c : {Case{"", "KEPT\tB.TXT\n", {{"B.TXT", "on the disk"}}},
                        Case{" --existing replace", "RESTORED\tB.TXT\n", {{"B.TXT", "from the archive"}}},
                        Case{" --existing both", "RESTORED\tB.TXT\tB.TXT.~1\n",
                             {{"B.TXT", "on the disk"}, {"B.TXT.~1", "from the archive"}}}}) {
    SCOPED_TRACE(c.existing);
    fs::remove_all(tmp.path() / "c" / "OUT");
    tmp.write("c/OUT/B.TXT", "on the disk");
    EXPECT_EQ(tool("extract 'C:\\ARC.ZIP' " + quote((tmp.path() / "c" / "OUT").string()) + c.existing), 1);
    EXPECT_EQ(output, "RESTORED\tRESULT\\\\A.RE1\n" + c.bLine +
                          "FAILED\t..\\\\C.TXT\tимя записи выводит за пределы папки\n");
    std::map<std::string, std::string> files = c.files;
    files["RESULT/A.RE1"] = "results";
    std::map<std::string, std::string> found;
    for (const auto& e : fs::recursive_directory_iterator(tmp.path() / "c" / "OUT"))
      if (e.is_regular_file())
        found[fs::relative(e.path(), tmp.path() / "c" / "OUT").generic_string()] =
            testing_support::readHostFile(e.path());
    EXPECT_EQ(found, files);
  }
  EXPECT_EQ(tool("extract 'C:\\ARC.ZIP' 'C:\\OUT' --existing maybe"), 2);

  // A set over two diskettes: its last volume given, disk 1 asked for, then 2.
  const std::string big = randomBytes(400000, 5);
  tmp.write("c/SRC.ZIP", buildArchive({{"A.BIN", big, 3, 30}}));
  ASSERT_EQ(tool("span 'C:\\SRC.ZIP' 'A:\\SET.ZIP'", "ok\nmedium A: " + (tmp.path() / "disk2").string() + "\nok\n"), 0)
      << output;
  const std::string disk1 = "medium A: " + (tmp.path() / "disk1").string() + "\n";
  const std::string disk2 = "medium A: " + (tmp.path() / "disk2").string() + "\n";
  // The drive holds disk 1: the last disk is asked for first, for the catalogue.
  EXPECT_EQ(tool("extract 'A:\\SET.ZIP' 'C:\\SET'", disk2 + "ok\n" + disk1 + "ok\n" + disk2 + "ok\n"), 0) << output;
  EXPECT_NE(output.find("\tВставьте [ Диск 1 ] архива Zip"), std::string::npos) << output;
  EXPECT_NE(output.find("\tВставьте [ Диск 2 ] архива Zip"), std::string::npos) << output;
  EXPECT_EQ(output.substr(output.size() - 15), "RESTORED\tA.BIN\n");
  EXPECT_TRUE(testing_support::readHostFile(tmp.path() / "c" / "SET" / "A.BIN") == big);

  // Disk 2 not given: cancelled, nothing half-written.
  fs::remove_all(tmp.path() / "c" / "SET");
  EXPECT_EQ(tool("extract 'A:\\SET.ZIP' 'C:\\SET'", disk2 + "ok\n" + disk1 + "ok\ncancel\n"), 1) << output;
  EXPECT_EQ(output.substr(output.size() - 10), "CANCELLED\n");
  EXPECT_TRUE(fs::is_empty(tmp.path() / "c" / "SET"));
}
