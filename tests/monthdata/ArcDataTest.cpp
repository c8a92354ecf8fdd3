// The file-set utilities on real files with real attributes (user.DOSATTRIB).

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <zlib.h>

#include <functional>
#include <string>
#include <vector>

#include "monthdata/CheckedFiles.h"
#include "monthdata/arcdata.h"
#include "platform/DateTime.h"
#include "platform/Ports.h"
#include "support/ScriptedPorts.h"
#include "support/TempDir.h"

namespace {

// Packs a date the way file times are stored and compared here. The hour defaults to noon, so most
// cases need to give just a date.
int32_t stamp(int year, int month, int day, int hour = 12, int minute = 0, int second = 0) {
  return plat::dateTimeToFileDate(plat::encodeDateTime({year, month, day, hour, minute, second, 0}));
}

// Builds a 15-byte header, the record size as two bytes with the low one first, and then the
// payload. The fixed part is 17 bytes, so recordFile(42, 42) makes 59. The payload needn't be a
// whole number of records.
std::string recordFile(uint16_t recSize, size_t bytes) {
  std::string data = "HEADER-15-BYTES";
  data += static_cast<char>(recSize & 0xFF);
  data += static_cast<char>(recSize >> 8);
  return data + std::string(bytes, 'r');
}

class ArcData : public ::testing::Test {
 public:
  // The same folder is named in two ways: tests write through the host path under tmp
  // ("c/STATION/...") and pass this DOS path to the code under test. Both must name the same
  // place.
  static constexpr const char* kFolder = "C:\\STATION\\DATA\\0403\\";

  std::string put(const std::string& name, const std::string& bytes = "data") {
    tmp.write("c/STATION/DATA/0403/" + name, bytes);
    return kFolder + name;
  }
  // An ASSERT in a helper leaves the helper alone: the failure is recorded, but the calling test
  // goes on.
  void attr(const std::string& path, uint32_t value) { ASSERT_TRUE(plat::fs().setAttributes(path, value)); }
  void age(const std::string& path, int32_t packed) { ASSERT_TRUE(plat::fs().setFileAge(path, packed)); }
  /// A file as a verified save leaves it: an old time, marked saved.
  std::string saved(const std::string& name, const std::string& bytes = "data", int32_t time = stamp(2004, 3, 10)) {
    // The time is set before the mark, so the mark is put on the file in its final state. It is
    // given the size and CRC-32 of the same bytes that were written, as a verified copy would
    // supply them.
    auto path = put(name, bytes);
    age(path, time);
    const auto crc = ::crc32(0L, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size()));
    EXPECT_TRUE(plat::fs().markSaved(path, {static_cast<int64_t>(bytes.size()), static_cast<uint32_t>(crc)}))
        << plat::lastError().message;
    return path;
  }

  testing_support::TempDir tmp;
  // Must follow tmp, which it is constructed from.
  testing_support::ScriptedPorts ports{tmp};
};

TEST_F(ArcData, ResetAttributesClearsOrdinaryFilesOnly) {
  auto fresh = put("0403011A.ST1");
  auto readOnly = put("0403012A.ST1");
  attr(readOnly, plat::FILE_ATTRIBUTE_READONLY | plat::FILE_ATTRIBUTE_ARCHIVE);
  auto hidden = put("0403013A.ST1");
  attr(hidden, plat::FILE_ATTRIBUTE_HIDDEN | plat::FILE_ATTRIBUTE_ARCHIVE);
  auto other = put("0403011A.TL1");

  // Hidden files are passed over without making the call fail, and a mask that matches nothing
  // succeeds too, as the later calls show.
  EXPECT_TRUE(ResetAttributes(std::string(kFolder) + "0403????.ST?"));
  EXPECT_EQ(plat::fs().getAttributes(fresh), plat::FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(plat::fs().getAttributes(readOnly), plat::FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(plat::fs().getAttributes(hidden), plat::FILE_ATTRIBUTE_HIDDEN | plat::FILE_ATTRIBUTE_ARCHIVE);
  EXPECT_EQ(plat::fs().getAttributes(other), plat::FILE_ATTRIBUTE_ARCHIVE) << "another mask";
  EXPECT_TRUE(ResetAttributes(std::string(kFolder) + "0403013?.ST?")) << "only a hidden file";
  EXPECT_TRUE(ResetAttributes(std::string(kFolder) + "9999????.ST?")) << "nothing";
  EXPECT_EQ(ports.output(), "");
}

// What a later deletion trusts: nothing that changed after the save passes.
TEST_F(ArcData, CheckedEntriesShowEveryChangeSinceTheSave) {
  // Files made by saved() are dated 10 March by default, ten days before this marker. A case that
  // should fail on something other than its date keeps the file older than this.
  const int32_t marker = stamp(2004, 3, 20);
  struct Case {
    const char* what;
    std::function<void(ArcData&)> prepare;
    bool passes;
  };
  const std::vector<Case> cases = {
      {"saved and older", [](ArcData& t) { t.saved("0403011A.ST1"); }, true},
      {"saved at the marker's very time",
       [&](ArcData& t) {
         // The limit is inclusive: a time equal to the marker still passes. Moving the time comes
         // after the save here, so the attribute is set to NORMAL again to leave the time as the
         // one thing tested.
         auto p = t.saved("0403011A.ST1");
         t.age(p, marker);
         t.attr(p, plat::FILE_ATTRIBUTE_NORMAL);
       },
       true},
      {"archive attribute on an old file",
       [](ArcData& t) { t.age(t.put("0403011A.ST1"), stamp(2004, 3, 1)); }, false},
      {"written after the marker",
       [](ArcData& t) {
         auto p = t.saved("0403011A.ST1");
         t.age(p, stamp(2004, 3, 21));
       },
       false},
      {"content grown after the reset, old time put back",
       [](ArcData& t) {
         // The content grows from 4 to 13 bytes while the time returns to what it was at the save,
         // so a check of the date alone would let it through.
         auto p = t.saved("0403011A.ST1");
         t.tmp.write("c/STATION/DATA/0403/0403011A.ST1", "data and more");
         t.age(p, stamp(2004, 3, 10));
       },
       false},
      {"same-size content changed after the reset, an older time set",
       [](ArcData& t) {
         // Neither the size nor the comparison with the marker can tell here: "DATA" is as long as
         // "data", and the time is even earlier than before.
         auto p = t.saved("0403011A.ST1");
         t.tmp.write("c/STATION/DATA/0403/0403011A.ST1", "DATA");
         t.age(p, stamp(2004, 3, 2));
       },
       false},
      {"time stamp in the future",
       [](ArcData& t) {
         // The attribute says saved, yet the time is later than the marker, and that must be
         // enough to stop the file.
         auto p = t.saved("0403011A.ST1");
         t.age(p, stamp(2030, 1, 1));
         t.attr(p, plat::FILE_ATTRIBUTE_NORMAL);
       },
       false},
      {"same-size rewrite, its time put back",
       [](ArcData& t) {
         // The hardest rewrite to notice: size and time are both exactly those of the save, and
         // just the bytes differ.
         auto p = t.saved("0403011A.ST1");
         t.tmp.write("c/STATION/DATA/0403/0403011A.ST1", "DATA");
         t.age(p, stamp(2004, 3, 10));
       },
       false},
      {"NORMAL set without a verified save",
       [](ArcData& t) {
         // Old and NORMAL, but markSaved was not called. The attribute by itself doesn't prove
         // that a copy was verified.
         auto p = t.put("0403011A.ST1");
         t.age(p, stamp(2004, 3, 10));
         t.attr(p, plat::FILE_ATTRIBUTE_NORMAL);
       },
       false},
      {"ARCHIVE cleared by another tool (user.DOSATTRIB 0x0)",
       [](ArcData& t) {
         auto p = t.put("0403011A.ST1");
         t.age(p, stamp(2004, 3, 10));
         // The attribute is written straight to the host file, past plat::fs(), as a foreign
         // program would do it. The 3 is the length of "0x0" without its terminator.
         const std::string host = plat::fs().hostPath(p);
         ASSERT_EQ(::setxattr(host.c_str(), "user.DOSATTRIB", "0x0", 3, 0), 0);
       },
       false},
      {"dated 2110 (the packed form holds 2107 at most)",
       [](ArcData& t) {
         auto p = t.saved("0403011A.ST1");
         const std::string host = plat::fs().hostPath(p);
         // The host time is set directly, because the packed form has 7 bits for the years from
         // 1980 and ends at 2107. UTIME_OMIT leaves the access time alone.
         const struct timespec times[2] = {{0, UTIME_OMIT}, {4431067200, 0}};  // 2110-06-01
         ASSERT_EQ(::utimensat(AT_FDCWD, host.c_str(), times, 0), 0);
       },
       false},
      {"a hidden file the deletion would take",
       [](ArcData& t) { t.attr(t.saved("0403011A.ST1"), plat::FILE_ATTRIBUTE_HIDDEN); }, false},
      {"a folder named like a data file",
       [](ArcData& t) { t.tmp.write("c/STATION/DATA/0403/0403011A.ST1/inner.txt", "notes"); }, false},
      {"no file at all", [](ArcData&) {}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share one fixture, and one of them leaves a folder named like a data file, so the
    // whole directory is removed and made anew each time.
    std::filesystem::remove_all(tmp.path() / "c/STATION/DATA/0403");
    tmp.make("c/STATION/DATA/0403");
    c.prepare(*this);
    // A new object for each case keeps a name found earlier from being taken for this one's
    // result.
    CheckedFiles checked;
    CheckMaskEntries(std::string(kFolder) + "0403????.ST?", marker, checked);
    // An empty name means that nothing stands in the way of the deletion; otherwise it is the file
    // that does.
    EXPECT_EQ(checked.firstFresh, c.passes ? "" : "0403011A.ST1");
  }
}

// Packed times from 2044 on have the sign bit set; they still compare by date.
TEST_F(ArcData, CheckedEntriesCompareTimeStampsOfAnyYear) {
  // The year minus 1980 fills the top 7 bits of the packed time. For 2044 that is 64, which sets
  // bit 31 and makes the int32_t negative. Compared as signed numbers, 2050 would come before
  // 2043, so the second and third cases would both turn out wrong.
  const struct {
    const char* what;
    int32_t file, marker;
    bool passes;
  } cases[] = {
      {"1980 before 2004", stamp(1980, 1, 1, 0, 0, 0), stamp(2004, 3, 20), true},
      {"2050 after 2043", stamp(2050, 1, 1), stamp(2043, 12, 31), false},
      {"2043 before 2050", stamp(2043, 12, 31), stamp(2050, 1, 1), true},
      {"2107 after 2050", stamp(2107, 12, 31), stamp(2050, 1, 1), false},
      {"2050 before 2051", stamp(2050, 6, 1), stamp(2051, 1, 1), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(tmp.path() / "c/STATION/DATA/0403");
    tmp.make("c/STATION/DATA/0403");
    // The file is properly saved in every case, so the comparison of the two times alone decides
    // the result.
    saved("0403011A.ST1", "data", c.file);
    CheckedFiles checked;
    CheckMaskEntries(std::string(kFolder) + "0403????.ST?", c.marker, checked);
    EXPECT_EQ(checked.firstFresh.empty(), c.passes);
  }
}

// What the operator is told of the files a save left unmarked: each kind
// and cause once, in one notice: no verified copy, not saved for a known
// cause, a good copy whose mark could not be stored, links left as they
// are; the first five names of each.
TEST_F(ArcData, UnsavedFilesTextTellsEachCauseOnce) {
  const std::string noXattrs = "на этой файловой системе нельзя хранить отметки (нет расширенных атрибутов)";
  // The two flags choose the kind of notice: the first says that the copy was verified though the
  // mark failed, the second that the entry is a link. With neither set, the file counts as not
  // saved. An empty cause gives the wording without a reason.
  std::vector<UnsavedFile> files;
  files.push_back({"0403021A.RE1", "", false, true});
  for (int i = 1; i <= 7; ++i) files.push_back({"040301" + std::to_string(i) + "A.CR1", noXattrs, true, false});
  // Put in among the CR1 files on purpose: entries of one kind and cause needn't be neighbours,
  // and the text doesn't follow the order of the list.
  files.insert(files.begin() + 2, UnsavedFile{"0403011A.RE1", "", false, false});
  files.push_back({"0403011A.ED1", "нет прав на изменение файла", true, false});
  files.push_back({"0403022A.RE1", "нет доступа к файлу", false, false});
  files.push_back({"0403023A.RE1", "ссылка ни на что не указывает", false, true});
  // Files not saved come first, then those not marked, then links. Within a notice \r starts a new
  // line, and \r\r parts one notice from the next. Of the seven CR1 names five are written and an
  // ellipsis stands for the rest, while the count still says 7.
  EXPECT_EQ(UnsavedFilesText(files),
            "Не сохранены файлы: 1 (0403011A.RE1).\rИх копии не подтвердились, файлы будут считаться новыми.\r\r"
            "Не сохранены файлы: 1 (0403022A.RE1): нет доступа к файлу.\r\r"
            "Не отмечены как сохранённые файлы: 7 (0403011A.CR1, 0403012A.CR1, 0403013A.CR1, 0403014A.CR1, "
            "0403015A.CR1, …).\rИх копии подтвердились, но отметки записать нельзя: " +
                noXattrs +
                ". Файлы будут считаться новыми.\r\r"
                "Не отмечены как сохранённые файлы: 1 (0403011A.ED1).\rИх копии подтвердились, но отметки "
                "записать нельзя: нет прав на изменение файла. Файлы будут считаться новыми.\r\r"
                "Ссылки не сохраняются: 1 (0403021A.RE1).\r\r"
                "Ссылки не сохраняются: 1 (0403023A.RE1): ссылка ни на что не указывает.");
}

TEST_F(ArcData, CollectEmptyFilesTakesSmallFilesOfUnderTwoRecords) {
  put("0403010A.TL1", recordFile(50, 43));                    // 60 bytes, no record: too big
  put("0403011A.TL1", recordFile(42, 42));                    // 59 bytes, one record
  put("0403012A.TL1", recordFile(10, 20));                    // 37 bytes, two records
  put("0403013A.TL1", "short");                               // no header: never empty
  attr(put("0403014A.TL1", recordFile(10, 0)), plat::FILE_ATTRIBUTE_READONLY);  // cannot be opened for writing
  attr(put("0403015A.TL1", recordFile(10, 0)), plat::FILE_ATTRIBUTE_HIDDEN);
  put("0403016A.TL1", recordFile(0, 5));                      // record size 0
  put("0403017A.TL1", recordFile(10, 5));                     // 22 bytes, no record

  // The list starts with an entry of its own, which shows that new finds are appended.
  NamedSizeList list{{"EARLIER", 1}};
  CollectEmptyFiles(std::string(kFolder) + "0403????.TL?", list);
  // Two of the eight files qualify. The first is 17 + 42 = 59 bytes, one below the size that is
  // refused, with exactly one record. The other is 17 + 5 = 22 bytes, and its payload is half a
  // record.
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].Name, "EARLIER") << "the list is not cleared";
  EXPECT_EQ(list[1].Name, "0403011A.TL1");
  EXPECT_EQ(list[1].Size, 59);
  EXPECT_EQ(list[2].Name, "0403017A.TL1");
  EXPECT_EQ(list[2].Size, 22);
}

TEST_F(ArcData, CollectEmptyFilesStopsAfterSixPerCall) {
  // All ten files qualify with their bare 17 bytes, so the limit alone decides how many are
  // listed. The names differ in one digit, and the six taken are 0 to 5.
  for (int i = 0; i < 10; ++i) put("04030" + std::to_string(i) + "0A.CR1", recordFile(10, 0));
  NamedSizeList list;
  CollectEmptyFiles(std::string(kFolder) + "0403????.CR?", list);
  ASSERT_EQ(list.size(), 6u);
  EXPECT_EQ(list.front().Name, "0403000A.CR1");
  EXPECT_EQ(list.back().Name, "0403050A.CR1");
}

TEST_F(ArcData, DescribeFilesListsFiveFilesThenDots) {
  // The old text must be gone even when nothing matches, so a caller can't show a stale
  // description.
  std::string text = "old";
  EXPECT_FALSE(DescribeFiles(std::string(kFolder) + "*.*", text));
  EXPECT_EQ(text, "");

  // The folder matches *.* as well but must not appear in the list or use up one of the five
  // places.
  tmp.make("c/STATION/DATA/0403/SUB");
  // Each file gets its own size and day, so a line with mixed-up values would show. The sixth one
  // exists just to bring out the dots.
  for (int i = 1; i <= 6; ++i) {
    auto p = put("F" + std::to_string(i) + ".TXT", std::string(static_cast<size_t>(i * 100), 'x'));
    age(p, stamp(2001, 3, i, 10, 15, 0));
  }
  ASSERT_TRUE(DescribeFiles(std::string(kFolder) + "*.*", text));
  EXPECT_EQ(text,
            "F1.TXT <01-03-01 10:15:00> 100 Б \r"
            "F2.TXT <02-03-01 10:15:00> 200 Б \r"
            "F3.TXT <03-03-01 10:15:00> 300 Б \r"
            "F4.TXT <04-03-01 10:15:00> 400 Б \r"
            "F5.TXT <05-03-01 10:15:00> 500 Б \r...");
}

TEST_F(ArcData, FileSizeOfAnswersTheFirstMatchOrMinusOne) {
  put("0403011A.RE1", std::string(1234, 'x'));
  EXPECT_EQ(FileSizeOf(std::string(kFolder) + "0403011A.RE1"), 1234);
  EXPECT_EQ(FileSizeOf(std::string(kFolder) + "0403????.RE?"), 1234);
  // The answer for no match is -1, which keeps it apart from an empty file's 0.
  EXPECT_EQ(FileSizeOf(std::string(kFolder) + "NONE.RE1"), -1);
}

TEST_F(ArcData, WriteBackupMarkReplacesTheOldMarker) {
  // The year's folder has to exist beforehand, as the marker is written without creating it; the
  // 1999 call at the end relies on that.
  tmp.make("c/STATION/ARCHIVE/2004");
  const std::string marker = "C:\\STATION\\ARCHIVE\\2004\\200403RAW.BKM";
  const uint32_t markerAttr = plat::FILE_ATTRIBUTE_READONLY | plat::FILE_ATTRIBUTE_HIDDEN | plat::FILE_ATTRIBUTE_SYSTEM;
  ASSERT_TRUE(WriteBackupMark(marker));
  EXPECT_EQ(plat::fs().getAttributes(marker), markerAttr);
  EXPECT_EQ(plat::fs().fileSize(marker), 0);

  // The attributes are cleared so that the test can alter the marker, and put back afterwards. The
  // second call then meets a read-only, hidden system file with contents, which it has to replace
  // by an empty one.
  ASSERT_TRUE(plat::fs().setAttributes(marker, plat::FILE_ATTRIBUTE_NORMAL));
  age(marker, stamp(2004, 3, 1));
  tmp.write("c/STATION/ARCHIVE/2004/200403RAW.BKM", "old contents");
  ASSERT_TRUE(plat::fs().setAttributes(marker, markerAttr));
  ASSERT_TRUE(WriteBackupMark(marker));
  EXPECT_EQ(plat::fs().fileSize(marker), 0);
  EXPECT_EQ(plat::fs().getAttributes(marker), markerAttr);
  EXPECT_GT(plat::fs().fileAge(marker), stamp(2004, 3, 1));
  EXPECT_EQ(ports.output(), "");

  // There is no 1999 folder, so the file can't be created. The call returns false and shows a
  // message with the bare file name.
  EXPECT_FALSE(WriteBackupMark("C:\\STATION\\ARCHIVE\\1999\\199903RAW.BKM"));
  EXPECT_EQ(ports.output(), "MSG\t199903RAW.BKM:Не могу создать файл\n");
}

TEST_F(ArcData, ShellFileOpPassesTheListsAndTheRefusal) {
  auto a = put("0403011A.ST1");
  auto b = put("0403011A.TL1");
  // The masks are separated by NUL characters and the list ends with two of them. They are
  // appended as single characters because a NUL inside a string literal would cut the text short
  // there.
  const std::string list = std::string(kFolder) + "0403????.ST?" + '\0' + kFolder + "0403????.TL?" + '\0' + '\0';
  ports.answer("no\n");
  // A refusal by the operator comes back as false, and neither file is touched. The question is
  // asked once for the whole list and counts the files found by both masks together, hence 2.
  EXPECT_FALSE(ShellFileOp(nullptr, plat::FO_DELETE, plat::FOF_SIMPLEPROGRESS, list, "", "Title"));
  EXPECT_TRUE(plat::fs().fileExists(a));
  EXPECT_TRUE(plat::fs().fileExists(b));
  EXPECT_EQ(ports.take(),
            "SHELL\tdelete\t0x100\tTitle\n"
            "BOX\tПодтверждение удаления группы файлов\tВы действительно хотите удалить эти объекты (2 шт.)?\t0x34\tno\n");
  ports.answer("yes\n");
  // The same call with a "yes" removes the files of both masks, so the earlier false came from the
  // answer and not from the list.
  EXPECT_TRUE(ShellFileOp(nullptr, plat::FO_DELETE, plat::FOF_SIMPLEPROGRESS, list, "", "Title"));
  EXPECT_FALSE(plat::fs().fileExists(a));
  EXPECT_FALSE(plat::fs().fileExists(b));
}

}  // namespace
