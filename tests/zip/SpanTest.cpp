// The multi-volume writer over simulated diskettes (300000-byte media),
// checked by reading the set back and by 7-Zip, which follows the central
// directory's disk numbers and offsets.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/ZipTestSupport.h"
#include "platform/Ports.h"
#include "zip/Zip.h"
#include "zip/ZipRecords.h"

using namespace ziptest;
namespace fs = std::filesystem;

namespace {

const char* const kInsert1 =
    "Вставьте [ Диск 1 ] архива Zip в дисковод\nпрежде чем нажать [ OK ] для продолжения ...";

class Span : public ZipFixture {
 protected:
  /// The source archive C:\SRC.ZIP; the entries' contents are kept.
  void makeSource(const std::vector<HandEntry>& entries, const std::string& comment = "") {
    source = entries;
    tmp.write("c/SRC.ZIP", buildArchive(entries, comment));
  }
  /// The default source: about 660 KB, three diskettes; one entry with a
  /// data descriptor, one larger than a diskette.
  void makeThreeDiskSource() {
    makeSource({{"DATA/0403/BIG.BIN", randomBytes(350000, 1), 3, 30},
                {"DATA/0403/DESC.BIN", randomBytes(250000, 2), 3, 30, 0, "", true},
                {"EMPTY.TXT", "", 3, 30},
                {"RESULT/LAST.BIN", randomBytes(60000, 3), 3, 30}},
               "комментарий архива");
  }
  std::string volume(int n) { return testing_support::readHostFile(disk(n) / "SET.ZIP"); }
  /// The diskette prompts nobody answered since the last call (the
  /// operator's Cancel), each by the disk it asks for ("[ Диск 2 ]").
  std::vector<std::string> refusedPrompts() {
    std::vector<std::string> disks;
    for (const std::string& line : ui.takeUnanswered()) {
      const size_t at = line.find("[ Диск ");
      disks.push_back(at == std::string::npos ? line : line.substr(at, line.find(']', at) + 1 - at));
    }
    return disks;
  }
  std::string labelOf(int n) {
    insert(n);
    auto label = plat::volumes().volumeLabel("A:\\");
    return label ? *label : "<none>";
  }
  /// Volumes 1..count renamed as a split archive (set.z01, ..., set.zip) in
  /// a folder of their own.
  fs::path splitSet(int count) {
    fs::path folder = tmp.make("split");
    for (int n = 1; n <= count; ++n) {
      char name[16];
      std::snprintf(name, sizeof name, n == count ? "set.zip" : "set.z%02d", n);
      fs::copy_file(disk(n) / "SET.ZIP", folder / name, fs::copy_options::overwrite_existing);
    }
    return folder / "set.zip";
  }
  /// 7-Zip tests the set and extracts the original contents.
  void expectSevenZipReads(const fs::path& set) {
    const std::string sevenZ = sevenZip();
    if (sevenZ.empty()) {
      std::printf("7-Zip is not installed: split set not checked by 7-Zip\n");
      return;
    }
    std::string out;
    EXPECT_EQ(run(sevenZ + " t " + quote(set.string()), &out), 0) << out;
    fs::path target = tmp.make("extracted");
    ASSERT_EQ(run(sevenZ + " x -y -o" + quote(target.string()) + " " + quote(set.string()), &out), 0) << out;
    for (const auto& e : source) {
      SCOPED_TRACE(e.name);
      EXPECT_TRUE(testing_support::readHostFile(target / e.name) == e.data);
    }
  }
  bool spanWithDisks(int count, int32_t maxVolume = 0, int32_t reserve = 0) {
    for (int n = 1; n <= count; ++n) okWithDisk(n);
    TZip zip;
    zip.SetZipFileName("C:\\SRC.ZIP");
    zip.OnSpanProgress = [this](TZip&, const std::string& file, int32_t done, int32_t total) {
      EXPECT_EQ(file, "A:\\SET.ZIP");
      EXPECT_LE(done, total);
      ++progress;
    };
    bool written = zip.WriteSpan("A:\\SET.ZIP", maxVolume, reserve);
    spanned = zip.Entries;
    return written;
  }
  std::vector<HandEntry> source;
  std::vector<TFileInfo> spanned;
  int progress = 0;
};

std::string spanErrorOf(TZip& zip, const std::string& target, int32_t max, int32_t reserve) {
  try {
    (void)zip.WriteSpan(target, max, reserve);
  } catch (const ZipException& e) {
    return e.what();
  }
  return "<no exception>";
}

}  // namespace

TEST_F(Span, ThreeDiskSetIsReadByItsCatalogueAndBy7Zip) {
  makeThreeDiskSource();
  ASSERT_TRUE(spanWithDisks(3));
  EXPECT_TRUE(ui.unanswered.empty());
  EXPECT_GT(progress, 0);
  EXPECT_EQ(ui.processed, progress);
  ASSERT_EQ(ui.boxes.size(), 3u);
  EXPECT_EQ(ui.boxes[0].text, kInsert1);
  EXPECT_EQ(ui.boxes[0].flags, 0x41u);
  EXPECT_EQ(labelOf(1), "PKBACK# 001");
  EXPECT_EQ(labelOf(2), "PKBACK# 002");
  EXPECT_EQ(labelOf(3), "PKBACK# 003");
  EXPECT_EQ(volume(1).substr(0, 4), std::string("PK\x07\x08", 4));
  EXPECT_NE(volume(2).substr(0, 4), std::string("PK\x07\x08", 4));
  EXPECT_LE(volume(1).size(), 300000u);
  EXPECT_LE(volume(2).size(), 300000u);
  EXPECT_FALSE(fs::exists(disk(4) / "SET.ZIP"));

  // Every local header sits where the central directory says; the entry
  // with a data descriptor carries CRC and sizes in its local header.
  ASSERT_EQ(spanned.size(), 4u);
  for (size_t i = 0; i < spanned.size(); ++i) {
    SCOPED_TRACE(i);
    std::string bytes = volume(spanned[i].SpanDisk + 1);
    ASSERT_LT(static_cast<size_t>(spanned[i].SpanOffset) + 30, bytes.size());
    auto local = zipformat::LocalHeader::load(
        reinterpret_cast<const uint8_t*>(bytes.data()) + spanned[i].SpanOffset);
    EXPECT_EQ(local.Signature, zipformat::kLocalHeaderSignature);
    EXPECT_EQ(local.Flags & 0x08, 0);
    EXPECT_EQ(local.Crc32, crc32Of(source[i].data));
    EXPECT_EQ(local.CompressedSize, source[i].data.size());
  }
  EXPECT_EQ(spanned[0].SpanDisk, 0);
  EXPECT_EQ(spanned[0].SpanOffset, 4);  // after the spanning signature
  EXPECT_EQ(spanned[1].SpanDisk, 1);    // the first entry was split across disks 1 and 2

  // The last disk ends with the end record and the comment.
  ui.boxes.clear();
  insert(1);  // the first disk is in the drive: asked for the last one
  okWithDisk(3);
  TZip back;
  back.SetZipFileName("A:\\SET.ZIP");
  ASSERT_EQ(back.Count(), 4);
  EXPECT_EQ(back.Entries[1].FileName, "DATA\\0403\\DESC.BIN");
  EXPECT_EQ(back.EndRecord.ThisDisk, 2);
  EXPECT_EQ(back.ZipComment(), "комментарий архива");
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text,
            "Это [ Диск 1 ] многотомного архива Zip.\nВставьте последний диск архива Zip прежде чем "
            "нажать [ OK ] для продолжения...");
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(back.Entries[i].Header.DiskStart, spanned[i].SpanDisk);
    EXPECT_EQ(back.Entries[i].Header.LocalHeaderOffset, static_cast<uint32_t>(spanned[i].SpanOffset));
  }
  // A set on disks is not added to, commented or spanned again.
  back.SetZipComment("changed");
  EXPECT_EQ(back.ZipComment(), "комментарий архива");
  EXPECT_EQ(spanErrorOf(back, "A:\\AGAIN.ZIP", 0, 0), "Исходный файл не должен находиться на съемном диске");

  expectSevenZipReads(splitSet(3));
}

TEST_F(Span, CentralDirectorySpreadOverDisksIsReadBackWithPrompts) {
  std::vector<HandEntry> entries;
  for (int i = 0; i < 1500; ++i) {
    char name[200];
    std::snprintf(name, sizeof name, "FOLDER/%04d/%0140d.TXT", i, i);
    entries.push_back({name, "data of entry " + std::to_string(i), 3, 30});
  }
  makeSource(entries);
  ASSERT_TRUE(spanWithDisks(3));
  ASSERT_TRUE(ui.unanswered.empty());

  ui.boxes.clear();
  insert(3);
  // The directory starts on disk 2 and goes on on disk 3: the part on the
  // last disk is read first, then disk 2 is asked for.
  TZip probe;
  okWithDisk(2);
  probe.SetZipFileName("A:\\SET.ZIP");
  EXPECT_EQ(probe.Count(), 1500);
  EXPECT_EQ(probe.Entries[0].FileName, "FOLDER\\0000\\" + std::string(139, '0') + "0.TXT");
  EXPECT_EQ(probe.Entries[1499].FileName, "FOLDER\\1499\\" + std::string(136, '0') + "1499.TXT");
  EXPECT_EQ(probe.EndRecord.CentralDisk, 1);
  EXPECT_EQ(probe.EndRecord.ThisDisk, 2);
  EXPECT_GT(probe.EndRecord.EntriesOnDisk, 0);
  EXPECT_LT(probe.EndRecord.EntriesOnDisk, 1500);
  EXPECT_TRUE(ui.unanswered.empty());
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_NE(ui.boxes[0].text.find("[ Диск 2 ]"), std::string::npos);

  // A cancelled prompt is a failure naming the disk, not an empty catalogue.
  insert(3);
  TZip cancelled;
  try {
    cancelled.SetZipFileName("A:\\SET.ZIP");
    ADD_FAILURE() << "no exception";
  } catch (const ZipException& e) {
    EXPECT_STREQ(e.what(), "[ Диск 2 ] многотомного архива Zip\n\"A:\\SET.ZIP\"\nне вставлен: архив не прочитан.");
  }
  EXPECT_EQ(cancelled.Count(), 0);
  EXPECT_EQ(refusedPrompts(), std::vector<std::string>{"[ Диск 2 ]"});

  expectSevenZipReads(splitSet(3));
}

TEST_F(Span, ArchiveThatFitsIsAPlainCopyOnAnUnlabelledDisk) {
  // Overhead of one stored entry named "F.BIN": 30 + 5 + 46 + 5 + 22 bytes.
  // The budget is measured on the labelled disk: the label file
  // "PKBACK# 001\n" takes 12 bytes of it.
  constexpr size_t kBudget = 300000 - 12;
  makeSource({{"F.BIN", randomBytes(kBudget - 1 - 108, 4), 3, 30}});
  ASSERT_EQ(testing_support::readHostFile(onC("SRC.ZIP")).size(), kBudget - 1);
  ASSERT_TRUE(spanWithDisks(1));
  EXPECT_EQ(volume(1), testing_support::readHostFile(onC("SRC.ZIP")));
  EXPECT_EQ(labelOf(1), "");
  if (haveTool("unzip")) {
    std::string out;
    EXPECT_EQ(run("unzip -tq " + quote((disk(1) / "SET.ZIP").string()), &out), 0) << out;
  }

  // Exactly the budget: spanned over two disks.
  fs::remove(disk(1) / "SET.ZIP");
  makeSource({{"F.BIN", randomBytes(kBudget - 108, 4), 3, 30}});
  ui.boxes.clear();
  insert(1);
  ASSERT_TRUE(spanWithDisks(2));
  EXPECT_EQ(labelOf(1), "PKBACK# 001");
  EXPECT_EQ(labelOf(2), "PKBACK# 002");
  expectSevenZipReads(splitSet(2));
}

// A volume is written under a temporary name and takes the real one when it
// is complete: a span that fails leaves an older archive of that name on the
// disk as it was, and nothing else.
TEST_F(Span, AFailedVolumeLeavesTheOlderFileOfItsNameAlone) {
  makeThreeDiskSource();
  const std::string older = "an older archive that must survive";
  tmp.write("disk1/SET.ZIP", older);
  okWithDisk(1);
  TZip zip;
  zip.SetZipFileName("C:\\SRC.ZIP");
  zip.OnSpanProgress = [](TZip&, const std::string&, int32_t, int32_t) { throw std::runtime_error("cut off"); };
  EXPECT_THROW((void)zip.WriteSpan("A:\\SET.ZIP", 0, 0), std::runtime_error);
  EXPECT_EQ(testing_support::readHostFile(disk(1) / "SET.ZIP"), older);
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(disk(1))) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{".windows-label", "SET.ZIP"}));
}

TEST_F(Span, VolumeLimitsAndPrompts) {
  makeThreeDiskSource();
  TZip zip;
  zip.SetZipFileName("C:\\SRC.ZIP");
  EXPECT_EQ(spanErrorOf(zip, "A:\\SET.ZIP", 262143, 0),
            "Максимальный размер файла должен быть не меньше 256к.");
  EXPECT_EQ(spanErrorOf(zip, "A:\\SET.ZIP", 262144, 1),
            " Максимальный размер файла должен быть не меньше 256к.");
  EXPECT_EQ(spanErrorOf(zip, "C:\\SET.ZIP", 0, 0),
            "Многотомный архив Zip может быть создан только на съемных дисках.");
  EXPECT_TRUE(ui.boxes.empty());
  EXPECT_FALSE(zip.WriteSpan("", 0, 0));
  EXPECT_TRUE(ui.boxes.empty());

  // Cancel at the first prompt: false, no file.
  EXPECT_FALSE(zip.WriteSpan("A:\\SET.ZIP", 0, 0));
  EXPECT_EQ(refusedPrompts(), std::vector<std::string>{"[ Диск 1 ]"});
  EXPECT_FALSE(fs::exists(disk(1) / "SET.ZIP"));

  // A disk with too little room is refused until another one is inserted.
  tmp.write("disk1/OLD.DAT", std::string(100000, 'o'));
  ui.boxes.clear();
  okWithDisk(1);
  okWithDisk(2);  // answer to the "no room" prompt
  okWithDisk(3);
  okWithDisk(4);
  okWithDisk(5);
  ASSERT_TRUE(zip.WriteSpan("A:\\SET.ZIP", 262144, 0));  // limit accepted with no reserve
  ASSERT_GE(ui.boxes.size(), 2u);
  EXPECT_EQ(ui.boxes[1].text,
            "Недостаточно места на этом съемном диске ...\nВставьте другой диск в дисковод\nпрежде "
            "чем нажать [ OK ] для продолжения ...");
  EXPECT_FALSE(fs::exists(disk(1) / "SET.ZIP"));
  EXPECT_EQ(labelOf(2), "PKBACK# 001");
  EXPECT_LE(volume(2).size(), 262144u);
  int disks = 0;
  while (fs::exists(disk(disks + 2) / "SET.ZIP")) ++disks;
  EXPECT_EQ(disks, 3);
  // Renumber the media as the set's volumes for 7-Zip.
  fs::path folder = tmp.make("limited");
  for (int n = 1; n <= disks; ++n) {
    char name[16];
    std::snprintf(name, sizeof name, n == disks ? "set.zip" : "set.z%02d", n);
    fs::copy_file(disk(n + 1) / "SET.ZIP", folder / name);
  }
  source = {};
  if (!sevenZip().empty()) {
    std::string out;
    EXPECT_EQ(run(sevenZip() + " t " + quote((folder / "set.zip").string()), &out), 0) << out;
  }

  // Cancel at a later prompt: false; the disks written keep their data.
  ui.boxes.clear();
  ui.boxAnswers.clear();
  for (int n = 6; n <= 7; ++n) fs::remove_all(disk(n));
  okWithDisk(6);
  EXPECT_FALSE(zip.WriteSpan("A:\\SET.ZIP", 0, 0));
  EXPECT_EQ(ui.boxes.size(), 2u);
  EXPECT_EQ(refusedPrompts(), std::vector<std::string>{"[ Диск 2 ]"});
  EXPECT_EQ(volume(6).size(), 300000u - 12u);  // the label "PKBACK# 001\n" takes the rest
}

TEST_F(Span, SourceAndReadFailures) {
  makeThreeDiskSource();
  tmp.write("disk1/SRC.ZIP", testing_support::readHostFile(onC("SRC.ZIP")));
  TZip onDisk;
  onDisk.SetZipFileName("A:\\SRC.ZIP");
  EXPECT_EQ(spanErrorOf(onDisk, "A:\\SET.ZIP", 0, 0), "Исходный файл не должен находиться на съемном диске");
  fs::remove(disk(1) / "SRC.ZIP");

  const std::string good = testing_support::readHostFile(onC("SRC.ZIP"));
  struct Case {
    const char* what;
    size_t offset;
    const char* message;
  };
  const size_t central = good.find("PK\x01\x02");
  for (const Case& c : {Case{"local header signature", 0, "Невозможно прочитать LocalHeader"},
                        Case{"central header signature", central,
                             "\"C:\\SRC.ZIP\"\nповреждён: заголовки центрального каталога не читаются.\n"
                             "Архив не может быть прочитан и изменён."}}) {
    SCOPED_TRACE(c.what);
    tmp.write("c/SRC.ZIP", good);
    TZip zip;
    zip.SetZipFileName("C:\\SRC.ZIP");
    std::string broken = good;
    broken[c.offset + 3] = 0x7F;  // the file changed after it was catalogued
    tmp.write("c/SRC.ZIP", broken);
    ui.boxAnswers.clear();
    for (int n = 1; n <= 3; ++n) okWithDisk(n);
    EXPECT_EQ(spanErrorOf(zip, "A:\\SET.ZIP", 0, 0), c.message);
  }

  // The target folder does not exist on the disk: the platform's error.
  tmp.write("c/SRC.ZIP", good);
  TZip zip;
  zip.SetZipFileName("C:\\SRC.ZIP");
  ui.boxAnswers.clear();
  fs::remove(disk(1) / "SET.ZIP");
  okWithDisk(1);
  try {
    (void)zip.WriteSpan("A:\\NO\\SET.ZIP", 0, 0);
    ADD_FAILURE() << "no exception";
  } catch (const ZipException& e) {
    ADD_FAILURE() << "ZipException " << e.what();
  } catch (const std::exception& e) {
    EXPECT_NE(std::string(e.what()).find("A:\\NO\\SET.ZIP"), std::string::npos) << e.what();
  }
}

// Info-ZIP's own archives (deflated, with folders, streamed with data
// descriptors) survive the span and 7-Zip extracts them.
TEST_F(Span, InfoZipArchiveWithDescriptors) {
  if (!haveTool("zip")) GTEST_SKIP() << "Info-ZIP zip is not installed";
  source = {{"R/A.BIN", randomBytes(330000, 9)}, {"R/B.TXT", std::string(100000, 'b')}};
  for (const auto& e : source) tmp.write("src/" + e.name, e.data);
  std::string out;
  ASSERT_EQ(run("cd " + quote((tmp.path() / "src").string()) + " && zip -q -r -fz- - R | cat > " +
                    quote(onC("SRC.ZIP").string()),
                &out),
            0)
      << out;
  ASSERT_TRUE(spanWithDisks(3));
  int disks = 0;
  while (fs::exists(disk(disks + 1) / "SET.ZIP")) ++disks;
  EXPECT_EQ(disks, 2);
  expectSevenZipReads(splitSet(disks));
}

// Info-ZIP packing standard input leaves the sizes out of the local header
// (a Zip64 field, and into a pipe a descriptor with 8-byte sizes) and, into
// a file, puts Zip64 end records in front of the end record.
TEST_F(Span, InfoZipArchivesPackedFromStandardInput) {
  if (!haveTool("zip")) GTEST_SKIP() << "Info-ZIP zip is not installed";
  const std::string data = randomBytes(400000, 11);
  const fs::path input = tmp.write("input.bin", data);
  const std::string target = quote(onC("SRC.ZIP").string());
  for (const std::string& command : {"zip -q -0 " + target + " - < " + quote(input.string()),
                                     "zip -q -0 - - < " + quote(input.string()) + " | cat > " + target}) {
    SCOPED_TRACE(command);
    fs::remove(onC("SRC.ZIP"));
    for (int n = 1; n <= 3; ++n) fs::remove_all(disk(n));
    ASSERT_EQ(run(command), 0);
    source = {{"-", data}};
    ASSERT_TRUE(spanWithDisks(3));
    ASSERT_EQ(spanned.size(), 1u);
    EXPECT_EQ(spanned[0].SpanDisk, 0);
    EXPECT_TRUE(fs::exists(disk(2) / "SET.ZIP"));
    expectSevenZipReads(splitSet(2));
    fs::remove_all(tmp.path() / "split");
    fs::remove_all(tmp.path() / "extracted");
    ui.boxAnswers.clear();
  }
}

// A disk that does not hold what was written to it (a byte changed on the
// medium behind the writer's back) ends the set with a message naming the
// volume, found before the next disk is asked for.
TEST_F(Span, AVolumeThatReadsBackDifferentEndsTheSet) {
  for (const int damaged : {1, 3}) {
    SCOPED_TRACE("damage on disk " + std::to_string(damaged));
    makeThreeDiskSource();
    ui.boxAnswers.clear();
    ui.boxes.clear();
    int current = 0;
    for (int n = 1; n <= 3; ++n)
      ui.boxAnswers.push_back({plat::IDOK, [this, n, &current] {
                                 insert(n);
                                 current = n;
                               }});
    bool changed = false;
    TZip zip;
    zip.SetZipFileName("C:\\SRC.ZIP");
    zip.OnSpanProgress = [&](TZip&, const std::string&, int32_t, int32_t) {
      if (current != damaged || changed) return;
      // The volume is written under a temporary name until it is complete.
      fs::path volumeFile;
      for (const auto& e : fs::directory_iterator(disk(current)))
        if (e.path().filename().string().rfind("zsp", 0) == 0) volumeFile = e.path();
      std::fstream file(volumeFile, std::ios::in | std::ios::out | std::ios::binary);
      char byte = 0;
      file.seekg(6);
      file.get(byte);
      file.seekp(6);
      file.put(static_cast<char>(~byte));
      changed = true;
    };
    EXPECT_EQ(spanErrorOf(zip, "A:\\SET.ZIP", 0, 0),
              "Прочитанное с диска не совпадает с записанным:\n\"A:\\SET.ZIP\"\nАрхив на этот диск не сохранен.");
    EXPECT_TRUE(changed);
    // No later disk was asked for.
    for (const auto& box : ui.boxes)
      EXPECT_EQ(box.text.find("[ Диск " + std::to_string(damaged + 1) + " ]"), std::string::npos) << box.text;
  }
}
