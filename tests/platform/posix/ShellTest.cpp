// The shell's copy and delete on real files: questions and answers, the
// trash with its .trashinfo files, cancels, and what is left on disk.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "platform/DateTime.h"
#include "platform/Ports.h"
#include "platform/posix/PosixPlatform.h"
#include "support/DriveTable.h"
#include "support/FileRights.h"
#include "support/Succeeded.h"
#include "support/ScriptedPorts.h"
#include "support/TempDir.h"

namespace {

namespace fsys = std::filesystem;
using testing_support::readHostFile;

// Sends copy and delete requests to plat::shell() over temporary host folders and compares two
// things afterwards: the log of questions and the files left on disk. put() writes the sources,
// ports.answer() queues replies and must come before run(), and ports.take() hands over the log
// gathered since the last take. A log starts with a SHELL line giving operation, flags and title,
// followed by a BOX line for each message with its answer. Later tests swap the drive table, take
// away rights or cancel at a chosen progress step to reach the failure paths.
constexpr uint16_t kCopyFlags = plat::FOF_SIMPLEPROGRESS | plat::FOF_NOCONFIRMMKDIR;

// Every name below a host folder, "sub/name" style, sorted.
std::set<std::string> tree(const fsys::path& folder) {
  // The error code overloads make a missing folder give an empty set instead of an exception;
  // several tests use that to show that nothing is there.
  std::set<std::string> names;
  std::error_code ec;
  for (fsys::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    names.insert(fsys::relative(it->path(), folder).string());
  return names;
}

class Shell : public ::testing::Test {
 protected:
  // Targets stay empty for a delete. The title is fixed, which is why "Title" ends the SHELL lines
  // in the logs.
  bool run(unsigned op, uint16_t flags, std::vector<std::string> sources, std::vector<std::string> targets = {}) {
    plat::ShellRequest request;
    request.operation = op;
    request.flags = flags;
    request.sources = std::move(sources);
    request.targets = std::move(targets);
    request.progressTitle = "Title";
    return plat::shell().fileOperation(request);
  }
  fsys::path onC(const std::string& relative) const { return tmp.path() / "c" / relative; }
  void put(const std::string& relative, const std::string& bytes) { tmp.write("c/" + relative, bytes); }

  // Must be declared before ports, which is built from it; members are made in this order and
  // destroyed in reverse.
  testing_support::TempDir tmp;
  testing_support::ScriptedPorts ports{tmp};
};

TEST_F(Shell, CopyMakesTheTargetFolderAndKeepsTimesAndAttributes) {
  put("SRC/0403011A.RE1", "results");
  put("SRC/0403011A.ED1", "edited");
  put("SRC/OTHER.TXT", "not matched");
  ASSERT_TRUE(plat::fs().setAttributes("C:\\SRC\\0403011A.RE1", plat::FILE_ATTRIBUTE_READONLY));
  // File dates of this kind count seconds in steps of two, so a time on an even second comes back
  // unchanged.
  const int32_t old = plat::dateTimeToFileDate(plat::encodeDateTime({2004, 3, 1, 10, 0, 0, 0}));
  ASSERT_TRUE(plat::fs().setFileAge("C:\\SRC\\0403011A.ED1", old));

  // Two masks go to one folder. OTHER.TXT matches neither, and the closing backslash makes the
  // target a folder that does not exist yet.
  ASSERT_TRUE(run(plat::FO_COPY, kCopyFlags, {"C:\\SRC\\0403????.RE?", "C:\\SRC\\0403????.ED?"}, {"A:\\RESULT\\0403\\"}));
  // 0x300 is FOF_SIMPLEPROGRESS, 0x100, plus FOF_NOCONFIRMMKDIR, 0x200. No BOX line follows, so
  // nothing was asked.
  EXPECT_EQ(ports.take(), "SHELL\tcopy\t0x300\tTitle\n");
  EXPECT_EQ(tree(tmp.path() / "a"),
            (std::set<std::string>{"RESULT", "RESULT/0403", "RESULT/0403/0403011A.ED1", "RESULT/0403/0403011A.RE1"}));
  EXPECT_EQ(readHostFile(tmp.path() / "a/RESULT/0403/0403011A.RE1"), "results");
  // The copy keeps READONLY and has ARCHIVE set, as a newly written file does.
  EXPECT_EQ(plat::fs().getAttributes("A:\\RESULT\\0403\\0403011A.RE1"),
            plat::FILE_ATTRIBUTE_READONLY | plat::FILE_ATTRIBUTE_ARCHIVE);
  EXPECT_EQ(plat::fs().getAttributes("A:\\RESULT\\0403\\0403011A.ED1"), plat::FILE_ATTRIBUTE_ARCHIVE);
  EXPECT_EQ(plat::fs().fileAge("A:\\RESULT\\0403\\0403011A.ED1"), old);
}

TEST_F(Shell, CopyAsksBeforeMakingAFolderWithoutNoConfirmMkdir) {
  put("SRC/F.RE1", "x");
  ports.answer("no\n");
  EXPECT_FALSE(run(plat::FO_COPY, plat::FOF_SIMPLEPROGRESS, {"C:\\SRC\\F.RE1"}, {"A:\\NEW\\"}));
  // The log escapes its text: a backslash is written twice and a carriage return as a backslash
  // and r. That keeps each box on one line.
  EXPECT_EQ(ports.take(),
            "SHELL\tcopy\t0x100\tTitle\n"
            "BOX\tПодтверждение создания папки\tПапка \"A:\\\\NEW\" не существует.\\r\\rСоздать ее?\t0x24\tno\n");
  EXPECT_FALSE(fsys::exists(tmp.path() / "a/NEW"));
}

TEST_F(Shell, CopyOfOneFileToAFileNameMakesItsFolder) {
  put("STATION/ARCHIVE/2004/200403RES.ZIP", "zip");
  // One plain source and a target without a closing backslash: the last part is taken as the new
  // file's name, and the folders before it are made.
  ASSERT_TRUE(run(plat::FO_COPY, kCopyFlags, {"C:\\STATION\\ARCHIVE\\2004\\200403RES.ZIP"}, {"A:\\ZIP\\2004\\200403RES.ZIP"}));
  EXPECT_EQ(readHostFile(tmp.path() / "a/ZIP/2004/200403RES.ZIP"), "zip");
  // The target must be a file and not a folder of that name with the file inside.
  EXPECT_EQ(tree(tmp.path() / "a/ZIP/2004"), std::set<std::string>{"200403RES.ZIP"});
}

TEST_F(Shell, ReplaceQuestionDecidesFileByFile) {
  struct Case {
    const char* answers;
    bool result;
    const char* f1;
    const char* f2;
    bool f3Copied;
    int questions;
  };
  // "no" skips one file and the copy goes on, but the result is still false. "cancel" stops before
  // F2 and F3. "yesall" also covers the read-only F2, so one question is enough.
  const std::vector<Case> cases = {
      {"yes\nyes\n", true, "new1", "new2", true, 2},
      {"no\nyes\n", false, "old1", "new2", true, 2},
      {"cancel\n", false, "old1", "old2", false, 1},
      {"yesall\n", true, "new1", "new2", true, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answers);
    // F3 must be absent from the target in each row; a copy left by the row before would spoil the
    // f3Copied check and add a question.
    fsys::remove_all(tmp.path() / "c/DST");
    put("SRC/F1.RE1", "new1");
    put("SRC/F2.RE1", "new2");
    put("SRC/F3.RE1", "new3");
    put("DST/F1.RE1", "old1");
    put("DST/F2.RE1", "old2");
    // A read-only target has its own wording in the question, checked below.
    ASSERT_TRUE(plat::fs().setAttributes("C:\\DST\\F2.RE1", plat::FILE_ATTRIBUTE_READONLY));
    ports.take();
    ports.answer(c.answers);
    // DST exists, so it is taken as a folder even without a closing backslash.
    EXPECT_EQ(run(plat::FO_COPY, kCopyFlags, {"C:\\SRC\\*.RE1"}, {"C:\\DST"}), c.result);
    EXPECT_EQ(readHostFile(onC("DST/F1.RE1")), c.f1);
    EXPECT_EQ(readHostFile(onC("DST/F2.RE1")), c.f2);
    EXPECT_EQ(fsys::exists(onC("DST/F3.RE1")), c.f3Copied);
    const std::string out = ports.take();
    const std::string first =
        "BOX\tПодтверждение замены файла\tЭта папка уже содержит файл \"F1.RE1\".\\r\\rЗаменить существующий файл?\t0x10023\t";
    EXPECT_NE(out.find(first), std::string::npos) << out;
    size_t questions = 0;
    // Counts boxes by their line start; searching from one past the last match keeps the loop
    // moving.
    for (size_t at = out.find("BOX\t"); at != std::string::npos; at = out.find("BOX\t", at + 1)) ++questions;
    EXPECT_EQ(questions, static_cast<size_t>(c.questions)) << out;
    // The question about F2 comes up only where F1 was answered with a plain yes or no.
    if (c.questions == 2) {
      EXPECT_NE(out.find("файл \"F2.RE1\", доступный только для чтения"), std::string::npos) << out;
    }
    // A leading dot would mean a copy still under its working name, not yet renamed to the target.
    for (const auto& name : tree(tmp.path() / "c/DST")) EXPECT_NE(name[0], '.') << "a temporary file left: " << name;
  }
}

TEST_F(Shell, CancelledCopyLeavesOnlyWholeFiles) {
  put("SRC/F1.RE1", std::string(1000, '1'));
  put("SRC/F2.RE1", std::string(1000, '2'));
  put("SRC/F3.RE1", std::string(1000, '3'));
  ports.cancelProgressAt(3);  // the start, F1 done, then F2 done: cancelled
  EXPECT_FALSE(run(plat::FO_COPY, kCopyFlags, {"C:\\SRC\\*.*"}, {"C:\\DST\\"}));
  // F2 was complete when the cancel was seen, so it stays, and F3 is never begun.
  EXPECT_EQ(tree(tmp.path() / "c/DST"), (std::set<std::string>{"F1.RE1", "F2.RE1"}));
  EXPECT_EQ(readHostFile(onC("DST/F2.RE1")), std::string(1000, '2'));
}

TEST_F(Shell, AFullDisketteStopsTheCopyWithOneBoxAndNoHalfFile) {
  // Replaces the drive table with one where A: holds 2500 bytes: room for F1 and F2, with 500 left
  // for the 1000 of F3.
  ASSERT_TRUE(testing_support::succeeded(
      testing_support::DriveTable().fixed('C', tmp.path() / "c").removable('A', tmp.path() / "a", 2500).install()));
  put("SRC/F1.RE1", std::string(1000, '1'));
  put("SRC/F2.RE1", std::string(1000, '2'));
  put("SRC/F3.RE1", std::string(1000, '3'));  // no room left for it
  put("SRC/F4.RE1", std::string(100, '4'));   // would fit, but the copy has stopped
  EXPECT_FALSE(run(plat::FO_COPY, kCopyFlags, {"C:\\SRC\\*.*"}, {"A:\\DST\\"}));
  EXPECT_EQ(ports.take(),
            "SHELL\tcopy\t0x300\tTitle\n"
            "BOX\tОшибка при копировании файла или папки\tНе удается скопировать \"F3.RE1\": недостаточно места на "
            "диске.\t0x10\tok\n");
  EXPECT_EQ(tree(tmp.path() / "a/DST"), (std::set<std::string>{"F1.RE1", "F2.RE1"}));
  // 2500 - 2 * 1000 = 500: the failed copy of F3 gave back whatever it had taken.
  EXPECT_EQ(plat::volumes().freeSpace("A:\\"), 500u);
}

// A file the operator may not read: its box says why, and the copy goes on
// with the files after it.
TEST_F(Shell, ACopyThatFailsSaysWhyAndGoesOn) {
  ASSERT_TRUE(testing_support::succeeded(
      testing_support::DriveTable().fixed('C', tmp.path() / "c").removable('A', tmp.path() / "a").install()));
  put("SRC/F1.RE1", "1");
  put("SRC/F2.RE1", "2");
  put("SRC/F3.RE1", "3");
  fsys::permissions(onC("SRC/F2.RE1"), fsys::perms::none);
  // Root reads files whatever their mode, so this right must be dropped or F2 would be copied
  // after all. Where it cannot be dropped the test is skipped.
  testing_support::WithoutOverridingModes operatorRights;
  if (!operatorRights.dropped()) GTEST_SKIP() << operatorRights.failure();
  // One failed file makes the whole result false, although F1 and F3 arrive. A full disk, by
  // contrast, ends the copy at once.
  EXPECT_FALSE(run(plat::FO_COPY, kCopyFlags, {"C:\\SRC\\*.*"}, {"A:\\DST\\"}));
  EXPECT_EQ(ports.take(),
            "SHELL\tcopy\t0x300\tTitle\n"
            "BOX\tОшибка при копировании файла или папки\tНе удается скопировать \"F2.RE1\": нет доступа.\t0x10\tok\n");
  EXPECT_EQ(tree(tmp.path() / "a/DST"), (std::set<std::string>{"F1.RE1", "F3.RE1"}));
}

TEST_F(Shell, AMaskThatMatchesNothingIsSuccess) {
  tmp.make("c/EMPTY");
  EXPECT_TRUE(run(plat::FO_COPY, kCopyFlags, {"C:\\EMPTY\\*.RE?"}, {"A:\\X\\"}));
  // A mask in a folder that does not exist counts as no match too; a plain name that is missing is
  // an error, as the next test shows.
  EXPECT_TRUE(run(plat::FO_DELETE, plat::FOF_SIMPLEPROGRESS, {"C:\\EMPTY\\*.*", "C:\\NOSUCH\\*.*"}));
  // There are no BOX lines: with nothing to delete, the delete does not ask for confirmation.
  EXPECT_EQ(ports.take(), "SHELL\tcopy\t0x300\tTitle\nSHELL\tdelete\t0x100\tTitle\n");
  // The target folder is not made when there is nothing to put into it.
  EXPECT_FALSE(fsys::exists(tmp.path() / "a/X"));
}

TEST_F(Shell, AMissingPlainSourceFailsAndDeletesNothing) {
  put("D/KEEP.ST1", "k");
  // KEEP.ST1 comes first in the list and still survives, so the sources are checked before the
  // first one is removed. The log shows no confirmation either.
  EXPECT_FALSE(run(plat::FO_DELETE, plat::FOF_SIMPLEPROGRESS, {"C:\\D\\KEEP.ST1", "C:\\D\\GONE.ST1"}));
  EXPECT_EQ(ports.take(),
            "SHELL\tdelete\t0x100\tTitle\n"
            "BOX\tОшибка при удалении файла или папки\tНе удается найти \"C:\\\\D\\\\GONE.ST1\".\t0x10\tok\n");
  EXPECT_TRUE(fsys::exists(onC("D/KEEP.ST1")));
}

TEST_F(Shell, DeleteAsksFirstAndRemovesFilesAndFoldersForGood) {
  put("M/0403/A.ST1", "a");
  put("M/0403/SUB/B.ST1", "b");
  ports.answer("no\n");
  EXPECT_FALSE(run(plat::FO_DELETE, plat::FOF_SIMPLEPROGRESS, {"C:\\M\\0403"}));
  // The question names only the last part of the path, "0403".
  EXPECT_EQ(ports.take(),
            "SHELL\tdelete\t0x100\tTitle\n"
            "BOX\tПодтверждение удаления папки\tВы действительно хотите удалить папку \"0403\" и все ее содержимое?\t0x34\tno\n");
  EXPECT_TRUE(fsys::exists(onC("M/0403/SUB/B.ST1")));

  ports.answer("yes\n");
  EXPECT_TRUE(run(plat::FO_DELETE, plat::FOF_SIMPLEPROGRESS, {"C:\\M\\0403"}));
  // M itself must be empty: neither 0403 nor a folder used while deleting may remain in it.
  EXPECT_EQ(tree(tmp.path() / "c/M"), std::set<std::string>{}) << "no staging folder left";
  // Without FOF_ALLOWUNDO the trash is not used, so its folder is not even created.
  EXPECT_FALSE(fsys::exists(ports.trash()));
}

TEST_F(Shell, ReadOnlyFilesAreAskedAboutBeforeAnythingGoes) {
  struct Case {
    const char* answers;
    bool result;
  };
  // The first answer is for the delete as a whole, the second for the read-only file found inside
  // SUB.
  for (const Case& c : {Case{"yes\ncancel\n", false}, Case{"yes\nno\n", false}, Case{"yes\nyes\n", true},
                        Case{"yes\nyesall\n", true}}) {
    SCOPED_TRACE(c.answers);
    // Written again in each row, since a row answered with yes removes the files.
    put("D/A.ST1", "a");
    put("D/SUB/RO.ST1", "ro");
    ASSERT_TRUE(plat::fs().setAttributes("C:\\D\\SUB\\RO.ST1", plat::FILE_ATTRIBUTE_READONLY));
    ports.take();
    ports.answer(c.answers);
    EXPECT_EQ(run(plat::FO_DELETE, plat::FOF_SIMPLEPROGRESS, {"C:\\D\\*.*"}), c.result);
    const std::string out = ports.take();
    EXPECT_NE(out.find("BOX\tПодтверждение удаления файла\tФайл \"RO.ST1\" доступен только для чтения.\\r\\r"
                       "Вы действительно хотите удалить его?\t0x10033\t"),
              std::string::npos)
        << out;
    // Unlike in a copy, "no" to a single file spares the others too: A.ST1 stays although the
    // read-only file is a different one.
    EXPECT_EQ(fsys::exists(onC("D/A.ST1")), !c.result) << "all or nothing";
    EXPECT_EQ(fsys::exists(onC("D/SUB/RO.ST1")), !c.result);
  }
}

TEST_F(Shell, TrashKeepsWhatTheDesktopNeedsToRestore) {
  put("STATION/DATA/0403/0403011A.ST1", "one");
  // The name has Cyrillic letters, a space and a percent sign, each of which needs encoding in the
  // Path line.
  put("STATION/DATA/0403/Заметка 1%.CMT", "note");
  ASSERT_TRUE(plat::fs().setAttributes("C:\\STATION\\DATA\\0403\\0403011A.ST1", plat::FILE_ATTRIBUTE_NORMAL));
  ports.answer("yes\n");
  ASSERT_TRUE(run(plat::FO_DELETE, plat::FOF_ALLOWUNDO | plat::FOF_SIMPLEPROGRESS, {"C:\\STATION\\DATA\\0403\\*.*"}));
  // 0x140 is FOF_ALLOWUNDO, 0x40, plus FOF_SIMPLEPROGRESS, 0x100. Two files give one question with
  // their number.
  EXPECT_EQ(ports.take(),
            "SHELL\tdelete\t0x140\tTitle\n"
            "BOX\tПодтверждение удаления группы файлов\tВы действительно хотите отправить эти объекты (2 шт.) в корзину?\t0x24\tyes\n");
  EXPECT_EQ(tree(tmp.path() / "c/STATION/DATA/0403"), std::set<std::string>{});

  const fsys::path trash = ports.trash();
  // Each item is a pair: the file itself under files and a .trashinfo of the same name under info.
  // These names are not encoded.
  EXPECT_EQ(tree(trash), (std::set<std::string>{"files", "files/0403011A.ST1", "files/Заметка 1%.CMT", "info",
                                                 "info/0403011A.ST1.trashinfo", "info/Заметка 1%.CMT.trashinfo"}));
  const std::string folder = onC("STATION/DATA/0403").string();
  EXPECT_EQ(readHostFile(trash / "info/0403011A.ST1.trashinfo"),
            "[Trash Info]\nPath=" + folder + "/0403011A.ST1\nDeletionDate=2004-04-05T14:03:27\n");
  // The Path line encodes the UTF-8 bytes: the first letter becomes %D0%97, the space %20 and the
  // percent sign %25, while slashes stay as they are.
  EXPECT_EQ(readHostFile(trash / "info/Заметка 1%.CMT.trashinfo"),
            "[Trash Info]\nPath=" + folder +
                "/%D0%97%D0%B0%D0%BC%D0%B5%D1%82%D0%BA%D0%B0%201%25.CMT\nDeletionDate=2004-04-05T14:03:27\n");
  EXPECT_EQ(readHostFile(trash / "files/0403011A.ST1"), "one");

  // The same name again gets a name of its own; the first stays.
  put("STATION/DATA/0403/0403011A.ST1", "two");
  ports.answer("yes\n");
  ASSERT_TRUE(run(plat::FO_DELETE, plat::FOF_ALLOWUNDO | plat::FOF_SIMPLEPROGRESS, {"C:\\STATION\\DATA\\0403\\0403011A.ST1"}));
  // The number goes before the extension, so 0403011A.ST1 becomes 0403011A.2.ST1 and keeps its
  // type.
  EXPECT_EQ(readHostFile(trash / "files/0403011A.2.ST1"), "two");
  // Path still gives the original name without the .2, so a restore leads back to where the file
  // was.
  EXPECT_EQ(readHostFile(trash / "info/0403011A.2.ST1.trashinfo"),
            "[Trash Info]\nPath=" + folder + "/0403011A.ST1\nDeletionDate=2004-04-05T14:03:27\n");
  EXPECT_EQ(readHostFile(trash / "files/0403011A.ST1"), "one");
}

TEST_F(Shell, CancelInTheProgressWindowDeletesNothing) {
  // Both kinds of delete must be undone alike. The zero is typed so that the list has one element
  // type.
  for (uint16_t undo : {uint16_t{0}, plat::FOF_ALLOWUNDO}) {
    SCOPED_TRACE(undo ? "trash" : "for good");
    put("D/A.ST1", "a");
    put("D/B.ST1", "b");
    put("D/SUB/C.ST1", "c");
    ports.answer("yes\n");
    ports.cancelProgressAt(3);  // after two of the three entries went
    EXPECT_FALSE(run(plat::FO_DELETE, undo | plat::FOF_SIMPLEPROGRESS, {"C:\\D\\*.*"}));
    // The two entries that had already gone are back in place, so a cancel restores what was
    // moved.
    EXPECT_EQ(tree(tmp.path() / "c/D"), (std::set<std::string>{"A.ST1", "B.ST1", "SUB", "SUB/C.ST1"}));
    for (const char* part : {"files", "info"})
      EXPECT_EQ(tree(fsys::path(ports.trash()) / part), std::set<std::string>{});
  }
}

// A file system other than the home trash's gets $topdir/.Trash-$uid, with
// paths relative to its top.
TEST_F(Shell, OtherFileSystemsUseTheirOwnTrash) {
  // Different device numbers show that /dev/shm is another file system than the temporary folder;
  // otherwise the home trash would be used and there would be nothing to test.
  struct stat shm{}, home{};
  if (::stat("/dev/shm", &shm) != 0 || ::stat(tmp.str().c_str(), &home) != 0 || shm.st_dev == home.st_dev ||
      ::access("/dev/shm", W_OK) != 0)
    GTEST_SKIP() << "no second writable file system at /dev/shm";
  std::string pattern = "/dev/shm/talvero-shell-XXXXXX";
  // mkdtemp overwrites the X's in place, so pattern holds the real folder name from here on.
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  const fsys::path top = "/dev/shm";
  std::filesystem::create_directories(fsys::path(pattern) / "M");
  {
    std::ofstream(fsys::path(pattern) / "M/F.ST1") << "f";
  }
  // T: is added to a copy of the current table, because setDrives replaces the whole of it.
  auto drives = plat::posix::drives();
  drives.push_back({'T', pattern, plat::DRIVE_FIXED, {}});
  ASSERT_TRUE(testing_support::succeeded(plat::posix::setDrives(drives)));
  ports.answer("yes\n");
  ASSERT_TRUE(run(plat::FO_DELETE, plat::FOF_ALLOWUNDO, {"T:\\M\\F.ST1"}));
  const fsys::path trash = top / (".Trash-" + std::to_string(::getuid()));
  // The path starts at the top of the file system, as in talvero-shell-ab12cd/M/F.ST1, with no
  // leading slash.
  const std::string relative = fsys::path(pattern).filename().string() + "/M/F.ST1";
  EXPECT_EQ(readHostFile(trash / "info/F.ST1.trashinfo"),
            "[Trash Info]\nPath=" + relative + "\nDeletionDate=2004-04-05T14:03:27\n");
  EXPECT_EQ(readHostFile(trash / "files/F.ST1"), "f");
  // This trash lies outside the test's temporary folder, so its two entries are removed by hand.
  // Left behind, they would make the next run's file F.2.ST1. The trash folder itself stays, as it
  // may hold other things.
  fsys::remove(trash / "info/F.ST1.trashinfo");
  fsys::remove(trash / "files/F.ST1");
  fsys::remove_all(pattern);
}

}  // namespace

namespace {

TEST_F(Shell, CopyCarriesReadOnlyHiddenAndSystemAndSetsArchive) {
  const struct {
    const char* name;
    // The copy has the bits of the source with ARCHIVE added; NORMAL, which means no bits, becomes
    // ARCHIVE alone.
    uint32_t source, copy;
  } cases[] = {
      {"0403011A.RE1", plat::FILE_ATTRIBUTE_READONLY | plat::FILE_ATTRIBUTE_HIDDEN | plat::FILE_ATTRIBUTE_SYSTEM,
       plat::FILE_ATTRIBUTE_READONLY | plat::FILE_ATTRIBUTE_HIDDEN | plat::FILE_ATTRIBUTE_SYSTEM |
           plat::FILE_ATTRIBUTE_ARCHIVE},
      {"0403012A.RE1", plat::FILE_ATTRIBUTE_NORMAL, plat::FILE_ATTRIBUTE_ARCHIVE},
      {"0403013A.RE1", plat::FILE_ATTRIBUTE_SYSTEM | plat::FILE_ATTRIBUTE_ARCHIVE,
       plat::FILE_ATTRIBUTE_SYSTEM | plat::FILE_ATTRIBUTE_ARCHIVE},
  };
  for (const auto& c : cases) {
    put(std::string("SRC/") + c.name, "results");
    ASSERT_TRUE(plat::fs().setAttributes(std::string("C:\\SRC\\") + c.name, c.source));
  }
  put("SRC/0403014A.RE1", "saved");
  ASSERT_TRUE(plat::fs().markSaved("C:\\SRC\\0403014A.RE1", {5, 0xf9e3d325}));  // "saved"
  ASSERT_TRUE(run(plat::FO_COPY, kCopyFlags | plat::FOF_NOCONFIRMATION, {"C:\\SRC\\*.RE1"}, {"A:\\RESULT\\"}));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(plat::fs().getAttributes(std::string("A:\\RESULT\\") + c.name), c.copy);
  }
  // A copy is new: the source's saved mark does not travel with it.
  EXPECT_EQ(plat::fs().getAttributes("A:\\RESULT\\0403014A.RE1"), plat::FILE_ATTRIBUTE_ARCHIVE);
  // Asked separately, since an ARCHIVE bit alone does not show whether a mark was carried over.
  EXPECT_FALSE(plat::fs().savedMarkHolds("A:\\RESULT\\0403014A.RE1"));
  // Copying reads the source and must leave its mark valid.
  EXPECT_TRUE(plat::fs().savedMarkHolds("C:\\SRC\\0403014A.RE1"));
}

TEST_F(Shell, CaseTwinsAreBothCopiedAfterTheirOwnQuestion) {
  // The upper-case twin is copied first, so the question is about the lower-case one.
  const std::string question =
      "BOX\tПодтверждение копирования файла\tЭта папка уже содержит только что скопированный файл, имя которого "
      "отличается от \"0403150q.RE1\" только регистром букв.\\r\\rСкопировать \"0403150q.RE1\" рядом с ним под "
      "собственным именем?\t0x23\t";
  // "cancel" ends the copy before 0403151A is reached, "no" leaves out the lower-case twin and
  // goes on, and "yes" copies all three.
  const struct {
    const char* answer;
    bool result;
    std::set<std::string> copied;
  } cases[] = {
      {"cancel", false, {"0403150Q.RE1"}},
      {"no", false, {"0403150Q.RE1", "0403151A.RE1"}},
      {"yes", true, {"0403150Q.RE1", "0403150q.RE1", "0403151A.RE1"}},
  };
  put("SRC/0403150Q.RE1", "upper twin");
  put("SRC/0403150q.RE1", "lower twin");
  put("SRC/0403151A.RE1", "after the twins");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    fsys::remove_all(tmp.path() / "a/RESULT");
    ports.take();
    ports.answer(std::string(c.answer) + "\n");
    EXPECT_EQ(run(plat::FO_COPY, kCopyFlags, {"C:\\SRC\\0403????.RE?"}, {"A:\\RESULT\\"}), c.result);
    EXPECT_EQ(ports.take(), "SHELL\tcopy\t0x300\tTitle\n" + question + c.answer + "\n");
    EXPECT_EQ(tree(tmp.path() / "a/RESULT"), c.copied);
    // The first twin must keep its own content whatever is answered about the second.
    EXPECT_EQ(readHostFile(tmp.path() / "a/RESULT/0403150Q.RE1"), "upper twin");
    if (c.copied.count("0403150q.RE1")) {
      EXPECT_EQ(readHostFile(tmp.path() / "a/RESULT/0403150q.RE1"), "lower twin");
    }
  }
  // A later save asks to replace each twin by itself, never one by the other.
  ports.answer("yesall\n");
  // Runs on what the last row left, where "yes" had put both twins on A:. Looking up the target
  // without regard to case could write one twin over the other, which the two contents below would
  // show.
  ASSERT_TRUE(run(plat::FO_COPY, kCopyFlags, {"C:\\SRC\\0403????.RE?"}, {"A:\\RESULT\\"}));
  EXPECT_EQ(readHostFile(tmp.path() / "a/RESULT/0403150Q.RE1"), "upper twin");
  EXPECT_EQ(readHostFile(tmp.path() / "a/RESULT/0403150q.RE1"), "lower twin");
}

}  // namespace
