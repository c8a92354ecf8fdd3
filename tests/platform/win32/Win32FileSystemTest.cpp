// The FileSystem port over the Windows API, on real files of the machine
// (under Wine on the build machine): attributes as Windows' bits, a cleared
// ARCHIVE that a write brings back, listings with Cyrillic names, the saved
// mark that holds until the file changes, read-only files that refuse to be
// written or deleted, times, copies and locks.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "Win32Fixture.h"
#include "platform/DateTime.h"
#include "platform/WinPath.h"
#include "platform/WinTypes.h"
#include "platform/win32/ApiPaths.h"
#include "platform/win32/WideNames.h"
#include "platform/win32/Win32Platform.h"

#include <windows.h>

namespace {

using namespace plat;
using win32_testing::crcOf;

// Drives the file system port through fs() on real files and checks each call's answer and, on
// many refusals, what lastError() holds afterwards. A typical test makes files with write(), names
// them in full with at(), acts on them through the port, then looks again through the port or
// read(). The saved mark ties several tests together: markSaved() takes it only with a size and
// CRC that match the file, and savedMarkHolds() is asked again after each kind of change. Two
// tests also call Windows directly, to put back an exact time and to run a second process. Steps
// within a test build on the files the earlier steps left, so their order matters.
class Win32FileSystemTest : public win32_testing::Win32Fixture {};

// Keeps the order of the listing, so comparing the result with an expected vector checks the order
// as well as the names.
std::vector<std::string> namesOf(const std::vector<FindData>& found) {
  std::vector<std::string> names;
  for (const auto& entry : found) names.push_back(entry.name);
  return names;
}

TEST_F(Win32FileSystemTest, AttributesAreWindowsBits) {
  // One file goes through all the cases in turn. Each call must replace the whole set of bits:
  // read-only from the second case has to be gone when the third expects exactly hidden and
  // archive.
  struct Case {
    const char* what;
    uint32_t set;
    uint32_t reported;
  };
  // The last case shows that a file with no bits left is reported as FILE_ATTRIBUTE_NORMAL, not as
  // 0.
  const Case cases[] = {
      {"archive", FILE_ATTRIBUTE_ARCHIVE, FILE_ATTRIBUTE_ARCHIVE},
      {"read-only", FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE, FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE},
      {"hidden", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE, FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE},
      {"system", FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE, FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE},
      {"archive cleared", FILE_ATTRIBUTE_HIDDEN, FILE_ATTRIBUTE_HIDDEN},
      {"normal alone clears all", FILE_ATTRIBUTE_NORMAL, FILE_ATTRIBUTE_NORMAL},
  };
  write("ДАННЫЕ.DAT", "bytes");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(fs().setAttributes(at("ДАННЫЕ.DAT"), c.set)) << lastError().message;
    EXPECT_EQ(fs().getAttributes(at("ДАННЫЕ.DAT")), c.reported);
  }
  ASSERT_TRUE(fs().createDir(at("Папка")));
  // Masked, because a folder may carry other bits besides the directory one.
  EXPECT_EQ(fs().getAttributes(at("Папка")) & FILE_ATTRIBUTE_DIRECTORY, FILE_ATTRIBUTE_DIRECTORY);
  // INVALID_FILE_ATTRIBUTES has every bit set, so a caller must compare with it before testing
  // single bits; a missing file would otherwise look like a folder.
  EXPECT_EQ(fs().getAttributes(at("нет такого")), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(lastError().code, ENOENT);
}

TEST_F(Win32FileSystemTest, AWriteAfterArchiveWasClearedBringsItBack) {
  write("0103011A.RE1", "sounding");
  // NORMAL stands for no other attributes, so setting it clears ARCHIVE. The next line proves the
  // bit is gone; otherwise the check after the write would show nothing.
  ASSERT_TRUE(fs().setAttributes(at("0103011A.RE1"), FILE_ATTRIBUTE_NORMAL));
  ASSERT_EQ(fs().getAttributes(at("0103011A.RE1")) & FILE_ATTRIBUTE_ARCHIVE, 0u);
  auto file = fs().open(at("0103011A.RE1"), OpenMode::Append);
  ASSERT_TRUE(file);
  ASSERT_EQ(file->write("+", 1), 1);
  // The attributes are read only after the close, when the write is complete.
  ASSERT_TRUE(file->close());
  EXPECT_NE(fs().getAttributes(at("0103011A.RE1")) & FILE_ATTRIBUTE_ARCHIVE, 0u);
  EXPECT_EQ(read("0103011A.RE1"), "sounding+");
  // Clearing ARCHIVE by hand never counts as a save.
  ASSERT_TRUE(fs().setAttributes(at("0103011A.RE1"), FILE_ATTRIBUTE_NORMAL));
  // The mark comes from markSaved() alone; a file that merely lacks ARCHIVE has no record to hold.
  EXPECT_FALSE(fs().savedMarkHolds(at("0103011A.RE1")));
}

TEST_F(Win32FileSystemTest, ListsWithCyrillicNamesMasksAndFilters) {
  ASSERT_TRUE(fs().createDir(at("ИЮНЬ")));
  // Each file holds its own name as its content, which gives the sizes checked below.
  for (const char* name : {"Январь.RE1", "0103011A.RE1", "0103.RE1", "b.re2", "скрытый.RE1"}) write(std::string("ИЮНЬ\\") + name, name);
  ASSERT_TRUE(fs().createDir(at("ИЮНЬ\\Папка.RE1")));
  // ARCHIVE stays set beside HIDDEN, so when the faArchive filter leaves this file out, it is the
  // hidden bit that excludes it.
  ASSERT_TRUE(fs().setAttributes(at("ИЮНЬ\\скрытый.RE1"), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE));

  struct Case {
    const char* mask;
    uint32_t filter;
    std::vector<std::string> names;
  };
  // Order is by character code, not by alphabet: "0103.RE1" precedes "0103011A.RE1" because '.'
  // sorts before '0', and "скрытый" comes last because small Cyrillic letters follow the capitals.
  // Masks ignore case, so "*.re?" finds both .RE1 and .re2. faArchive leaves out folders and
  // hidden files, while faAnyFile adds them, and with "*" also "." and "..".
  const Case cases[] = {
      {"*.re?", faArchive, {"0103.RE1", "0103011A.RE1", "b.re2", "Январь.RE1"}},
      {"0103????.RE?", faArchive, {"0103011A.RE1"}},  // a '?' never matches nothing
      {"*.RE1", faAnyFile, {"0103.RE1", "0103011A.RE1", "Папка.RE1", "Январь.RE1", "скрытый.RE1"}},
      {"*", faAnyFile, {".", "..", "0103.RE1", "0103011A.RE1", "b.re2", "Папка.RE1", "Январь.RE1", "скрытый.RE1"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mask);
    auto found = fs().findFiles(at(std::string("ИЮНЬ\\") + c.mask), c.filter);
    EXPECT_EQ(namesOf(found), c.names);
  }
  // A full name without wildcards is a mask that matches one file.
  auto one = fs().findFiles(at("ИЮНЬ\\0103011A.RE1"), faArchive);
  ASSERT_EQ(one.size(), 1u);
  // The content is the name "0103011A.RE1", 12 bytes.
  EXPECT_EQ(one.front().size, 12u);
  EXPECT_EQ(one.front().time, fs().fileAge(at("ИЮНЬ\\0103011A.RE1")));
  // An empty listing is not enough for the caller: lastError() has to say that the folder was not
  // found.
  EXPECT_TRUE(fs().findFiles(at("НЕТ\\*.*"), faAnyFile).empty());
  EXPECT_EQ(lastError().code, ENOENT);
  // fileExists() accepts a mask, and a folder does not count as a file even when its name looks
  // like one.
  EXPECT_TRUE(fs().fileExists(at("ИЮНЬ\\*.re2")));
  EXPECT_FALSE(fs().fileExists(at("ИЮНЬ\\Папка.RE1")));
  EXPECT_TRUE(fs().directoryExists(at("июнь")));  // names without case, as Windows
}

TEST_F(Win32FileSystemTest, SavedMarkHoldsUntilTheFileChanges) {
  const std::string bytes = "0103011A: 1013 hPa";
  struct Case {
    const char* what;
    // A plain function pointer, so the lambdas capture nothing and get the fixture as an argument.
    // An ASSERT inside one returns from that lambda only, and the loop goes on to its own checks.
    void (*change)(Win32FileSystemTest& t, const std::string& path);
  };
  const Case cases[] = {
      {"nothing", nullptr},
      {"appended", [](Win32FileSystemTest& t, const std::string& path) {
         auto file = t.fs().open(path, OpenMode::Append);
         ASSERT_TRUE(file);
         ASSERT_EQ(file->write("!", 1), 1);
         ASSERT_TRUE(file->close());
       }},
      {"same size, same time stamp", [](Win32FileSystemTest& t, const std::string& path) {
         // The age is taken before the write and put back after the close. The packed form counts
         // seconds in twos, so by itself it could not show a quick rewrite.
         const int32_t age = t.fs().fileAge(path);
         auto file = t.fs().open(path, OpenMode::ReadWrite);
         ASSERT_TRUE(file);
         // Overwrites the first byte, turning "0103011A" into "1103011A": the content differs
         // while the size stays 18.
         ASSERT_EQ(file->write("1", 1), 1);
         ASSERT_TRUE(file->close());
         ASSERT_TRUE(t.fs().setFileAge(path, age));
       }},
      // Its last-write time put back to the 100 ns as it was: only the
      // content itself can tell that the file is no longer the one saved.
      {"same size, exact time put back", [](Win32FileSystemTest& t, const std::string& path) {
         const std::wstring name = win32::toWide(path).value_or(L"");
         WIN32_FILE_ATTRIBUTE_DATA before{};
         ASSERT_TRUE(::GetFileAttributesExW(name.c_str(), GetFileExInfoStandard, &before));
         auto file = t.fs().open(path, OpenMode::ReadWrite);
         ASSERT_TRUE(file);
         ASSERT_EQ(file->write("1", 1), 1);
         // Closed before the time is put back, since Windows may still update the last-write time
         // when a writing handle closes.
         ASSERT_TRUE(file->close());
         // FILE_WRITE_ATTRIBUTES is enough for SetFileTime and asks for no access to the data, so
         // this open does not itself alter the content.
         HANDLE handle = ::CreateFileW(name.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                       nullptr, OPEN_EXISTING, 0, nullptr);
         ASSERT_NE(handle, INVALID_HANDLE_VALUE);
         EXPECT_TRUE(::SetFileTime(handle, nullptr, nullptr, &before.ftLastWriteTime));
         ::CloseHandle(handle);
         WIN32_FILE_ATTRIBUTE_DATA after{};
         ASSERT_TRUE(::GetFileAttributesExW(name.c_str(), GetFileExInfoStandard, &after));
         // Proves the setup: with time and size both equal to the old ones, a check of those two
         // alone would still accept the file.
         ASSERT_EQ(::CompareFileTime(&before.ftLastWriteTime, &after.ftLastWriteTime), 0);
         ASSERT_EQ(after.nFileSizeLow, before.nFileSizeLow);
       }},
      {"renamed", [](Win32FileSystemTest& t, const std::string& path) {
         // The file ends under its old name with its old bytes, yet the mark must not survive the
         // round trip.
         ASSERT_TRUE(t.fs().renameFile(path, path + ".OLD"));
         ASSERT_TRUE(t.fs().renameFile(path + ".OLD", path));
       }},
      {"replaced by a copy", [](Win32FileSystemTest& t, const std::string& path) {
         // The copy holds the very bytes that were saved. Equal content does not carry the mark
         // over to a file put in its place.
         t.write("COPY.RE1", "0103011A: 1013 hPa");
         ASSERT_TRUE(t.fs().copyFile(t.at("COPY.RE1"), path, false));
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Rewritten for every case, so each starts from the same content and takes a fresh mark.
    write("0103011A.RE1", bytes);
    const std::string path = at("0103011A.RE1");
    ASSERT_TRUE(fs().markSaved(path, ContentEvidence{int64_t(bytes.size()), crcOf(bytes)})) << lastError().message;
    // Taking the mark clears ARCHIVE, the bit a later write sets again.
    EXPECT_EQ(fs().getAttributes(path) & FILE_ATTRIBUTE_ARCHIVE, 0u);
    EXPECT_TRUE(fs().savedMarkHolds(path));
    // The case without a change is the control: its mark has just been seen to hold.
    if (!c.change) continue;
    c.change(*this, path);
    EXPECT_FALSE(fs().savedMarkHolds(path));
    // A mark that no longer holds must come with a reason for the caller to show.
    EXPECT_FALSE(lastError().message.empty());
  }
}

TEST_F(Win32FileSystemTest, MarkRefusedWhenTheEvidenceDiffers) {
  write("0103011A.RE1", "content");
  // Size and checksum must both agree. Here the 7 bytes match but the CRC is of other text;
  // further down the CRC is right and the size, 8, is one too many.
  EXPECT_FALSE(fs().markSaved(at("0103011A.RE1"), ContentEvidence{7, crcOf("CONTENT")}));
  EXPECT_EQ(lastError().message, "содержимое файла не совпадает с сохранённой копией");
  EXPECT_EQ(lastError().path, at("0103011A.RE1"));
  EXPECT_FALSE(fs().markSaved(at("0103011A.RE1"), ContentEvidence{8, crcOf("content")}));
  // A refused mark must leave ARCHIVE alone, or the file would look saved when it is not.
  EXPECT_NE(fs().getAttributes(at("0103011A.RE1")) & FILE_ATTRIBUTE_ARCHIVE, 0u);
  EXPECT_FALSE(fs().savedMarkHolds(at("0103011A.RE1")));
  EXPECT_FALSE(fs().markSaved(at("НЕТ.RE1"), ContentEvidence{0, 0}));
  EXPECT_EQ(lastError().message, "файл не найден");
}

TEST_F(Win32FileSystemTest, NewTimeStampKeepsASavedFileSaved) {
  write("0103011A.RE1", "x");
  ASSERT_TRUE(fs().markSaved(at("0103011A.RE1"), ContentEvidence{1, crcOf("x")}));
  // The DOS date and time in one number: year since 1980, month and day in the high half, hours,
  // minutes and half-seconds counts in the low. It gives 44, 3, 15 and 10, 30, 12, that is 15
  // March 2024, 10:30:24.
  const int32_t packed = (((2024 - 1980) << 9 | 3 << 5 | 15) << 16) | (10 << 11 | 30 << 5 | 12);
  ASSERT_TRUE(fs().setFileAge(at("0103011A.RE1"), packed)) << lastError().message;
  EXPECT_EQ(fs().fileAge(at("0103011A.RE1")), packed);
  // Setting the time through the port keeps the mark, unlike a write followed by the same call.
  EXPECT_TRUE(fs().savedMarkHolds(at("0103011A.RE1")));
}

TEST_F(Win32FileSystemTest, ReadOnlyFilesRefuseWritesAndDeletion) {
  write("ЖУРНАЛ.TXT", "kept");
  write("NEW.TXT", "new");
  ASSERT_TRUE(fs().setAttributes(at("ЖУРНАЛ.TXT"), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE));
  for (OpenMode mode : {OpenMode::ReadWrite, OpenMode::Create, OpenMode::Append}) {
    SCOPED_TRACE(int(mode));
    EXPECT_FALSE(fs().open(at("ЖУРНАЛ.TXT"), mode));
    EXPECT_EQ(lastError().code, EACCES);
  }
  EXPECT_FALSE(fs().deleteFile(at("ЖУРНАЛ.TXT")));
  // The last arguments of these two calls have opposite senses: true lets renameFile() replace the
  // target, while false lets copyFile() do so. Both ask to overwrite here, so only the read-only
  // bit stands in the way.
  EXPECT_FALSE(fs().renameFile(at("NEW.TXT"), at("ЖУРНАЛ.TXT"), true));
  EXPECT_FALSE(fs().copyFile(at("NEW.TXT"), at("ЖУРНАЛ.TXT"), false));
  EXPECT_EQ(read("ЖУРНАЛ.TXT"), "kept");
  EXPECT_TRUE(fs().open(at("ЖУРНАЛ.TXT"), OpenMode::Read));
}

TEST_F(Win32FileSystemTest, RenameCopyAndDelete) {
  write("A.TXT", "a");
  write("B.TXT", "b");
  // Without the third argument an existing target is refused, and both files stay for the next
  // step.
  EXPECT_FALSE(fs().renameFile(at("A.TXT"), at("B.TXT")));
  EXPECT_EQ(lastError().code, EEXIST);
  ASSERT_TRUE(fs().renameFile(at("A.TXT"), at("B.TXT"), true));
  EXPECT_EQ(read("B.TXT"), "a");
  ASSERT_TRUE(fs().renameFile(at("B.TXT"), at("b.txt")));  // a new case of the same name
  // Shows that the new spelling was really stored, and that A.TXT is gone after the replacing
  // rename.
  EXPECT_EQ(namesOf(fs().findFiles(at("*.txt"), faArchive)), std::vector<std::string>{"b.txt"});

  // The source is marked first, so the next checks can show that its copy starts unsaved, with
  // ARCHIVE set and no mark, though it keeps the source's time.
  ASSERT_TRUE(fs().markSaved(at("b.txt"), ContentEvidence{1, crcOf("a")}));
  ASSERT_TRUE(fs().copyFile(at("b.txt"), at("КОПИЯ.TXT"), true)) << lastError().message;
  EXPECT_NE(fs().getAttributes(at("КОПИЯ.TXT")) & FILE_ATTRIBUTE_ARCHIVE, 0u);
  EXPECT_FALSE(fs().savedMarkHolds(at("КОПИЯ.TXT")));
  EXPECT_EQ(fs().fileAge(at("КОПИЯ.TXT")), fs().fileAge(at("b.txt")));
  // The copy exists by now, so true, which allows only a new target, makes the same call fail.
  EXPECT_FALSE(fs().copyFile(at("b.txt"), at("КОПИЯ.TXT"), true));
  EXPECT_FALSE(fs().copyFile(at("b.txt"), at("B.TXT"), false));  // onto itself

  ASSERT_TRUE(fs().deleteFile(at("КОПИЯ.TXT")));
  EXPECT_EQ(fs().fileSize(at("КОПИЯ.TXT")), -1);
  ASSERT_TRUE(fs().forceDirectories(at("X\\Y\\Z")));
  EXPECT_TRUE(fs().directoryExists(at("X\\Y\\Z")));
  EXPECT_FALSE(fs().deleteFile(at("X\\Y")));
  EXPECT_EQ(lastError().code, EISDIR);
  EXPECT_FALSE(fs().removeDir(at("X\\Y")));  // not empty
  // Z is empty and can go; Y was refused just above because it still held Z.
  ASSERT_TRUE(fs().removeDir(at("X\\Y\\Z")));
}

TEST_F(Win32FileSystemTest, FilesReadWriteSeekTruncate) {
  // CreateNew gives a file open for both writing and reading, and refuses a name that is already
  // there.
  auto file = fs().open(at("F.BIN"), OpenMode::CreateNew);
  ASSERT_TRUE(file);
  EXPECT_FALSE(fs().open(at("F.BIN"), OpenMode::CreateNew));
  ASSERT_EQ(file->write("0123456789", 10), 10);
  EXPECT_EQ(file->size(), 10);
  ASSERT_TRUE(file->seek(4));
  char two[2];
  ASSERT_EQ(file->read(two, 2), 2);
  EXPECT_EQ(std::string(two, 2), "45");
  // Reading two bytes from offset 4 leaves the position at 6. Truncating to 5 then cuts below it,
  // and "01234" is left.
  EXPECT_EQ(file->position(), 6);
  ASSERT_TRUE(file->truncate(5));
  EXPECT_EQ(file->size(), 5);
  ASSERT_TRUE(file->close());
  EXPECT_EQ(read("F.BIN"), "01234");
  // A hidden file can be rewritten (CREATE_ALWAYS would refuse it).
  ASSERT_TRUE(fs().setAttributes(at("F.BIN"), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE));
  write("F.BIN", "new");
  EXPECT_EQ(read("F.BIN"), "new");
  EXPECT_FALSE(fs().open(at("НЕТ.BIN"), OpenMode::Read));
  EXPECT_EQ(lastError().code, ENOENT);
}

TEST_F(Win32FileSystemTest, ReadBackTellsWhatTheFileHolds) {
  // 3 MiB with one odd byte, so a checksum that missed part of the file or took it in the wrong
  // order would be likely to differ.
  std::string bytes(3 << 20, 'x');
  bytes[12345] = 'y';
  write("ARCHIVE.ZIP", bytes);
  auto evidence = fs().readBack(at("ARCHIVE.ZIP"));
  ASSERT_TRUE(evidence) << lastError().message;
  EXPECT_EQ(evidence->size, int64_t(bytes.size()));
  EXPECT_EQ(evidence->crc32, crcOf(bytes));
  EXPECT_FALSE(fs().readBack(at("NONE.ZIP")));
}

TEST_F(Win32FileSystemTest, LocksAndProfilesAndPaths) {
  // Kept in a variable so that the first lock is still held when the second is asked for under
  // another case of the name.
  auto first = fs().lockExclusive(at("STATION.LCK"));
  ASSERT_TRUE(first) << lastError().message;
  auto again = fs().lockExclusive(at("station.lck"));  // this program may take it again
  EXPECT_TRUE(again);

  write("talvero.ini", "[Paths]\r\nRoot=C:\\\r\n");
  // The profile is asked for by bare name, in another case, and comes back byte for byte with its
  // line ends.
  EXPECT_EQ(fs().readProfile("TALVERO.INI").value_or(""), "[Paths]\r\nRoot=C:\\\r\n");
  EXPECT_FALSE(fs().readProfile("AE_STN.INI"));

  EXPECT_EQ(fs().driveType("C:\\"), DRIVE_FIXED);
  EXPECT_EQ(fs().expandFileName(base_ + "\\A\\..\\B.TXT"), base_ + "\\B.TXT");
  EXPECT_EQ(fs().windowsPath(base_ + "\\.\\B.TXT"), base_ + "\\B.TXT");
  EXPECT_EQ(fs().hostPath(base_ + "\\B.TXT"), base_ + "\\B.TXT");
}

// A station deep enough that its files' paths pass MAX_PATH (260
// characters): every call reaches the files all the same, the saved mark's
// record is one for every way of naming the file, and only what is not
// there is reported missing.
TEST_F(Win32FileSystemTest, PathsOfMaxPathAndMoreWorkThroughout) {
  // Past CreateDirectory's own limit (248) with the folder alone.
  const std::string folder = deepFolder(250);
  const std::string name = folder + "\\0403011A.CR1";
  const std::string path = at(name);
  // The folder is 250 characters in full; a backslash and the 12 of "0403011A.CR1" make 263.
  ASSERT_EQ(win32::windowsLength(path), 263u);
  const std::string bytes = "27612 raw sounding";
  write(name, bytes);
  EXPECT_EQ(read(name), bytes);
  EXPECT_TRUE(fs().directoryExists(at(folder)));
  EXPECT_TRUE(fs().fileExists(path));
  EXPECT_TRUE(fs().fileExists(at(folder + "\\0403????.CR?")));
  EXPECT_EQ(fs().fileSize(path), int64_t(bytes.size()));
  EXPECT_EQ(fs().getAttributes(path), FILE_ATTRIBUTE_ARCHIVE);

  ASSERT_TRUE(fs().markSaved(path, ContentEvidence{int64_t(bytes.size()), crcOf(bytes)})) << lastError().message;
  EXPECT_TRUE(fs().savedMarkHolds(path)) << lastError().message;
  // The listing finds the same record as the file's own path.
  const auto found = fs().findFiles(at(folder + "\\0403????.CR?"), faAnyFile);
  ASSERT_EQ(namesOf(found), std::vector<std::string>{"0403011A.CR1"});
  // The mark cleared ARCHIVE, so the listing must report no bits, just as getAttributes() does for
  // the path.
  EXPECT_EQ(found.front().attr, FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(fs().getAttributes(path), FILE_ATTRIBUTE_NORMAL);
  // A name that climbs and turns ("/", "..", ".") is the same file.
  const std::string climbing = at(folder + "/../" + extractFileName(folder) + "/./0403011A.CR1");
  EXPECT_EQ(fs().getAttributes(climbing), FILE_ATTRIBUTE_NORMAL) << lastError().message;
  ASSERT_TRUE(fs().setFileAge(path, dateTimeToFileDate(encodeDateTime({2004, 3, 11, 12, 0, 0, 0}))));
  EXPECT_TRUE(fs().savedMarkHolds(path)) << lastError().message;
  auto identity = fs().identify(path);
  ASSERT_TRUE(identity) << lastError().message;
  EXPECT_EQ(identity->size, int64_t(bytes.size()));
  auto evidence = fs().readBack(path);
  ASSERT_TRUE(evidence) << lastError().message;
  EXPECT_EQ(evidence->crc32, crcOf(bytes));
  // The lock is a temporary that ends with this statement, so it is not held during the copying
  // below.
  EXPECT_TRUE(fs().lockExclusive(path)) << lastError().message;

  ASSERT_TRUE(fs().copyFile(path, at(folder + "\\КОПИЯ.CR1"), true)) << lastError().message;
  EXPECT_EQ(read(folder + "\\КОПИЯ.CR1"), bytes);
  EXPECT_FALSE(fs().savedMarkHolds(at(folder + "\\КОПИЯ.CR1")));
  // Only the case changes, in Cyrillic letters, and on a long path.
  ASSERT_TRUE(fs().renameFile(at(folder + "\\КОПИЯ.CR1"), at(folder + "\\копия.cr1"))) << lastError().message;
  EXPECT_EQ(namesOf(fs().findFiles(at(folder + "\\*.cr1"), faArchive)),
            (std::vector<std::string>{"0403011A.CR1", "копия.cr1"}));
  ASSERT_TRUE(fs().deleteFile(at(folder + "\\копия.cr1"))) << lastError().message;
  auto file = fs().open(path, OpenMode::Append);
  ASSERT_TRUE(file) << lastError().message;
  ASSERT_EQ(file->write("+", 1), 1);
  ASSERT_TRUE(file->close());
  EXPECT_EQ(fs().getAttributes(path), FILE_ATTRIBUTE_ARCHIVE);
  EXPECT_FALSE(fs().savedMarkHolds(path));

  // The engine's temporary files beside a deep archive.
  const std::string temporary = win32::win32Volumes().tempFileName(at(folder), "zdl");
  ASSERT_FALSE(temporary.empty()) << lastError().message;
  // Deleting succeeds only if the file is there, so the name must have come with a file already
  // created.
  EXPECT_TRUE(fs().deleteFile(temporary)) << lastError().message;
  ASSERT_TRUE(fs().createDir(at(folder + "\\ПОДПАПКА"))) << lastError().message;
  EXPECT_TRUE(fs().removeDir(at(folder + "\\ПОДПАПКА"))) << lastError().message;

  EXPECT_EQ(fs().fileSize(at(folder + "\\НЕТ.CR1")), -1);
  EXPECT_EQ(lastError().code, ENOENT);
  EXPECT_TRUE(fs().findFiles(at(folder + "\\*.ST?"), faAnyFile).empty());
  // A mask that matches nothing in an existing folder is reported the same way as a missing
  // folder.
  EXPECT_EQ(lastError().code, ENOENT);
}

// Another program holding a lock: this one is refused until the holder
// dies, when Windows lets the lock go with it.
TEST_F(Win32FileSystemTest, ALockHeldByAnotherProgramIsReleasedWhenItDies) {
  const std::string path = at("STATION.LCK");
  wchar_t self[MAX_PATH];
  const DWORD length = ::GetModuleFileNameW(nullptr, self, MAX_PATH);
  ASSERT_GT(length, 0u);
  std::wstring program(self, length);
  // Cuts after the last backslash and keeps it, so the helper program must lie in the same folder
  // as the test program.
  program.resize(program.rfind(L'\\') + 1);
  program += L"test_lock_holder.exe";
  // Each part is quoted because paths may contain spaces. The string is not const, since
  // CreateProcessW may write into its command line.
  std::wstring command = L"\"" + program + L"\" \"" + win32::toWide(base_).value_or(L"") + L"\" \"" +
                         win32::toWide(path).value_or(L"") + L"\"";

  // TRUE makes both pipe ends inheritable; the reading end is taken back below, so the child gets
  // just the writing one.
  SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
  HANDLE said = nullptr, saying = nullptr;
  ASSERT_TRUE(::CreatePipe(&said, &saying, &inherited, 0));
  ::SetHandleInformation(said, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOW start{};
  start.cb = sizeof start;
  start.dwFlags = STARTF_USESTDHANDLES;
  start.hStdOutput = saying;
  start.hStdError = saying;
  PROCESS_INFORMATION holder{};
  // Handle inheritance must be on for the child to write into the pipe. This program's own writing
  // end is closed right after, or the read below would never end if the child died without a word.
  const bool started =
      ::CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &start, &holder);
  ::CloseHandle(saying);
  ASSERT_TRUE(started);
  char answer[16] = {};
  DWORD got = 0;
  (void)::ReadFile(said, answer, sizeof answer - 1, &got, nullptr);
  ::CloseHandle(said);
  // The read waits for the child's answer, so the lock is known to be taken before this program
  // tries it.
  EXPECT_EQ(std::string(answer, got), "held");

  EXPECT_FALSE(fs().lockExclusive(path));
  EXPECT_EQ(lastError().code, EWOULDBLOCK);

  ::TerminateProcess(holder.hProcess, 1);
  // TerminateProcess only starts the ending, so the test waits, up to 10 seconds, for the process
  // to be gone before asking for the lock again.
  EXPECT_EQ(::WaitForSingleObject(holder.hProcess, 10000), WAIT_OBJECT_0);
  ::CloseHandle(holder.hThread);
  ::CloseHandle(holder.hProcess);
  EXPECT_TRUE(fs().lockExclusive(path)) << lastError().message;
}

}  // namespace
