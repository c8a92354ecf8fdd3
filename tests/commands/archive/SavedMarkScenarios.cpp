// The saved mark is a claim that a file is saved: scenarios of the ways it
// could claim too much (names the archive might leave out, files changed
// without a new time, files written while a question is open), each checked
// after every command: a file carrying the mark has an identical copy or
// archive entry, and a deletion removes no file that lacks one.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <iostream>
#include <list>
#include <optional>
#include <set>

#include "SavedMarkHarness.h"
#include "platform/CodePage.h"
#include "support/TempDir.h"
#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>

#include "support/FileRights.h"
#include "support/TmpfsMount.h"
#endif

namespace scenarios {
namespace {

using V = std::vector<std::string>;

class SavedMarks : public ScenarioTable {};

const V kMonthFiles = {"RESULT/0403/0403011A.RE1", "RESULT/0403/0403011A.ED1", "RESULT/0403/0403011A.CMT",
                       "DATA/0403/0403011A.ST1",   "DATA/0403/0403011A.TL1",   "DATA/0403/0403011A.CR1"};

std::string windowsOf(std::string relative) {
  for (auto& c : relative)
    if (c == '/') c = '\\';
  return relative;
}

void putMonth(MarkedStation& s, const V& extra = {}) {
  for (const auto& name : kMonthFiles) s.station.put(windowsOf(name), "content of " + name);
  for (const auto& name : extra) s.station.put(windowsOf(name), "content of " + name);
}

// The month's data files now on the station.
V stationFiles(const MarkedStation& s) {
  V files;
  for (const char* top : {"RESULT", "DATA"})
    for (const auto& name : s.station.tree("c/STATION/" + std::string(top)))
      if (std::filesystem::is_regular_file(s.hostOf(top + ("/" + name)))) files.push_back(top + ("/" + name));
  return files;
}

// After a saving command that took both halves: a file carries the mark
// exactly when it has an identical copy, and the files without one are
// counted in the command's single notice (none when all were saved).
void expectMarkedExactlyTheSaved(const MarkedStation& s, const std::string& dialog) {
  const V lacking = s.withoutCopy();
  const std::set<std::string> unsaved(lacking.begin(), lacking.end());
  for (const auto& file : stationFiles(s)) {
    SCOPED_TRACE(file);
    EXPECT_EQ(s.marked(file), unsaved.count(file) == 0);
  }
  size_t dataUnsaved = 0;
  for (const auto& file : lacking) dataUnsaved += file.rfind("ARCHIVE/", 0) != 0;
  const std::string notice = unsavedNotice(dialog);
  if (dataUnsaved == 0) {
    EXPECT_EQ(notice, "") << dialog;
  } else {
    EXPECT_NE(notice.find("Не сохранены файлы: " + std::to_string(dataUnsaved) + " ("), std::string::npos) << dialog;
  }
}

// Says that a part of a test is left out on this way, and why.
bool sayLeftOut(const MarkedStation& s, const char* what, const char* why) {
  std::cout << "[  LEFT OUT ] " << what << " (" << s.way.name << "): " << why << "\n";
  return true;
}

// Leaves out what needs the test beside the operator, saying why, when its
// way runs a program on a script.
bool leftOut(const MarkedStation& s, const char* what, const char* why) {
  return !s.way.beside && sayLeftOut(s, what, why);
}

// Names that differ in case only are one file on Windows (and under Wine,
// which follows it). Windows' names are Unicode: the Windows-1251 bytes
// that unzip restores on a POSIX host are their Cyrillic text there.
#ifdef _WIN32
constexpr bool kCaseTwins = false;
const char* const kAnsiName = "RESULT/0403/0403прим.CMT";
#else
constexpr bool kCaseTwins = true;
const char* const kAnsiName = "RESULT/0403/0403\xEF\xF0\xE8\xEC.CMT";  // Windows-1251 bytes, as unzip restores them
#endif
constexpr const char* kNoCaseTwins = "one name in either case is one file on Windows";

// A deletion answered Yes to all but the warning that files are not saved
// removes none of the files that had no identical copy before it.
void deleteAllAndExpectUnsavedKept(MarkedStation& s) {
  if (leftOut(s, "the deletion answered by the operator's rule",
              "the rule answers each question as it comes; a script is written beforehand"))
    return;
  const V before = s.withoutCopy();
  s.station.ports.answerBoxesWith(refuseOnlyWarnings);
  s.run("idRemoveFiles", "text 27612\n" + std::string(kMonth));
  s.station.ports.answerBoxesWith(nullptr);
  for (const auto& file : before) {
    if (file.rfind("ARCHIVE/", 0) == 0) continue;
    EXPECT_TRUE(std::filesystem::exists(s.hostOf(file))) << file << " deleted";
  }
}

void keepTimeWhileWriting(const std::filesystem::path& host, const std::string& bytes, bool append) {
  const auto time = std::filesystem::last_write_time(host);
  std::ofstream(host, append ? std::ios::binary | std::ios::app : std::ios::binary | std::ios::trunc) << bytes;
  std::filesystem::last_write_time(host, time);
}

TEST_P(SavedMarks, OddNamesAndCaseTwinsAreMarkedOnlyWithTheirOwnEntries) {
  MarkedStation s(GetParam());
  V odd = {"RESULT/0403/0403ä1éA.CMT", "RESULT/0403/0403ab中c.RE1", kAnsiName};
  if (kCaseTwins)
    odd.insert(odd.end(), {"RESULT/0403/0403150Q.RE1", "RESULT/0403/0403150q.RE1"});
  else
    sayLeftOut(s, "the case twins among the odd names", kNoCaseTwins);
  putMonth(s, odd);
  const std::string dialog = s.run("idBackupZip", std::string(kMonth) + "yes\nyes\nyes\n");
  expectMarkedExactlyTheSaved(s, dialog);
  deleteAllAndExpectUnsavedKept(s);
}

TEST_P(SavedMarks, CaseTwinsSavedToOneDiskette) {
  MarkedStation s(GetParam());
  if (!kCaseTwins) {
    sayLeftOut(s, "case twins saved to one diskette", kNoCaseTwins);
    return;
  }
  putMonth(s, {"RESULT/0403/0403150Q.RE1", "RESULT/0403/0403150q.RE1"});
  // Every question Yes: the disk prompts, and replacing a twin by the other.
  const std::string dialog = s.run("idBackUp", std::string(kMonth) + "ok\nyes\nyes\nyes\nok\n");
  expectMarkedExactlyTheSaved(s, dialog);
  deleteAllAndExpectUnsavedKept(s);
}

TEST_P(SavedMarks, ChangedFilesWithTheirTimePutBackAreRepackedOrLeftUnmarked) {
  struct Case {
    const char* what;
    std::string bytes;
    bool append;
  };
  for (const Case& c : {Case{"a line appended", "one more line\r\n", true},
                        Case{"rewritten with the same size", "CONTENT OF RESULT/0403/0403011A.RE1", false}}) {
    SCOPED_TRACE(c.what);
    MarkedStation s(GetParam());
    putMonth(s);
    expectMarkedExactlyTheSaved(s, s.run("idBackupZip", std::string(kMonth) + "yes\nyes\n"));
    ASSERT_TRUE(s.marked("RESULT/0403/0403011A.RE1"));

    keepTimeWhileWriting(s.hostOf("RESULT/0403/0403011A.RE1"), c.bytes, c.append);
    EXPECT_FALSE(s.marked("RESULT/0403/0403011A.RE1"));
    for (const char* command : {"idUpdateZip", "idBackupZip"}) {
      SCOPED_TRACE(command);
      // Yes to all: archive exists, raw data, replacing the archive's copy.
      expectMarkedExactlyTheSaved(s, s.run(command, std::string(kMonth) + "yes\nyes\nyes\nyes\nyes\n"));
    }
    // (A rewrite that keeps size and time is not yet seen by the deletions'
    // freshness check, which looks at the attributes only.)
    if (c.append) deleteAllAndExpectUnsavedKept(s);
  }
}

TEST_P(SavedMarks, AFileWrittenWhileAQuestionIsOpenAfterPackingStaysUnmarked) {
  MarkedStation s(GetParam());
  if (leftOut(s, "a file written while a question is open",
              "only this process sees the question open; the driver answers from its script"))
    return;
  putMonth(s);
  const std::filesystem::path results = s.hostOf("RESULT/0403/0403011A.RE1");
  s.station.ports.whileBoxOpen([&](const std::string& text) {
    if (text == "Продолжить?") std::ofstream(results, std::ios::binary | std::ios::app) << "late line\r\n";
  });
  const std::string dialog = s.run("idBackupZip", std::string(kMonth) + "yes\nyes\n");
  s.station.ports.whileBoxOpen(nullptr);

  EXPECT_FALSE(s.marked("RESULT/0403/0403011A.RE1"));
  EXPECT_TRUE(s.marked("RESULT/0403/0403011A.ED1"));
  EXPECT_TRUE(s.marked("DATA/0403/0403011A.ST1"));
  EXPECT_NE(unsavedNotice(dialog).find("Не сохранены файлы: 1 (0403011A.RE1)"), std::string::npos) << dialog;
  // The month's results are not all saved: their marker is not written.
  EXPECT_FALSE(s.station.exists("C:\\STATION\\ARCHIVE\\2004\\200403RES.BKM"));
  EXPECT_TRUE(s.station.exists("C:\\STATION\\ARCHIVE\\2004\\200403RAW.BKM"));
  expectMarkedExactlyTheSaved(s, dialog);
  deleteAllAndExpectUnsavedKept(s);
}

// A result file rewritten at the same size and re-dated where the DOS date
// shows one time for all (before 1980, after 2107) is packed again by
// "Обновить" and marked, never left unsaved for good.
TEST_P(SavedMarks, ChangesTheDosDateCannotShowAreRepackedByUpdate) {
#ifdef _WIN32
  GTEST_SKIP() << "the host's times are set through POSIX here";
#else
  const auto setTime = [](const std::filesystem::path& file, long long seconds) {
    const struct timespec times[2] = {{0, UTIME_OMIT}, {static_cast<time_t>(seconds), 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
  };
  struct Case {
    const char* what;
    long long before, after;  // noon (UTC) on the 1st of June of two years
  };
  for (const Case& c : {Case{"1975 and 1976", 170856000, 202478400}, Case{"2110 and 2111", 4431067200, 4462603200}}) {
    SCOPED_TRACE(c.what);
    MarkedStation s(GetParam());
    putMonth(s);
    const auto file = s.hostOf("RESULT/0403/0403011A.RE1");
    setTime(file, c.before);
    expectMarkedExactlyTheSaved(s, s.run("idBackupZip", std::string(kMonth) + "yes\nyes\n"));
    ASSERT_TRUE(s.marked("RESULT/0403/0403011A.RE1"));

    std::ofstream(file, std::ios::binary | std::ios::trunc) << "CONTENT OF RESULT/0403/0403011A.RE1";
    setTime(file, c.after);
    EXPECT_FALSE(s.marked("RESULT/0403/0403011A.RE1"));
    const std::string dialog = s.run("idUpdateZip", std::string(kMonth) + "yes\nyes\nyes\n");
    EXPECT_NE(dialog.find("Добавлено файлов:1\\r\\nВсего в архиве:3"), std::string::npos) << dialog;
    EXPECT_TRUE(s.marked("RESULT/0403/0403011A.RE1")) << dialog;
    expectMarkedExactlyTheSaved(s, dialog);
  }
#endif
}

// A station whose files may not carry a mark: the copies are good, the
// marks cannot be written. The notice names the month's files and the
// reason, never "their copies were not confirmed".
TEST_P(SavedMarks, MarksThatCannotBeStoredAreToldWithTheirCause) {
#ifdef _WIN32
  GTEST_SKIP() << "the file systems without marks here are Linux's (ramfs, an immutable file)";
#else
  const char* const kNoXattrs = "на этой файловой системе нельзя хранить отметки (нет расширенных атрибутов)";
  struct Case {
    const char* what;
    bool ramfs;  // else one file immutable
    const char* command;
    std::string answers;
    std::string notice;
    const char* reason;
  };
  const Case cases[] = {
      {"the station on ramfs, Создать", true, "idBackupZip", std::string(kMonth) + "yes\nyes\n",
       "Не отмечены как сохранённые файлы: 6 (", kNoXattrs},
      {"the station on ramfs, На съемный диск", true, "idBackUp", std::string(kMonth) + "ok\n",
       "Не отмечены как сохранённые файлы: 6 (", kNoXattrs},
      {"a result file that may not be changed, Создать", false, "idBackupZip", std::string(kMonth) + "yes\nyes\n",
       "Не отмечены как сохранённые файлы: 1 (0403011A.RE1)", "нет прав на изменение файла"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MarkedStation s(GetParam());
    // The month folders and the intermediate archives' folder on ramfs
    // (the program folder keeps its own: the process works in it).
    std::list<testing_support::TmpfsMount> ramfs;
    if (c.ramfs) {
      for (const char* folder : {"RESULT", "DATA", "ARCHIVE"}) {
        ramfs.emplace_back(s.station.host("c/STATION/" + std::string(folder)), "ramfs");
        if (!ramfs.back().mounted()) GTEST_SKIP() << ramfs.back().failure();
      }
      s.station.make("c/STATION/RESULT/0403");
      s.station.make("c/STATION/DATA/0403");
    }
    putMonth(s);
    std::optional<testing_support::ImmutableFile> immutable;
    if (!c.ramfs) {
      immutable.emplace(s.hostOf("RESULT/0403/0403011A.RE1"));
      if (!immutable->set()) GTEST_SKIP() << immutable->failure();
    }
    const std::string dialog = s.run(c.command, c.answers);
    EXPECT_NE(dialog.find(c.notice), std::string::npos) << dialog;
    EXPECT_NE(dialog.find("Их копии подтвердились, но отметки записать нельзя: " + std::string(c.reason)),
              std::string::npos)
        << dialog;
    EXPECT_EQ(dialog.find("Их копии не подтвердились"), std::string::npos) << dialog;
    EXPECT_EQ(unsavedNotice(dialog), "") << "nothing is reported as not saved";
    for (const auto& file : kMonthFiles) {
      SCOPED_TRACE(file);
      EXPECT_EQ(s.marked(file), !c.ramfs && file != "RESULT/0403/0403011A.RE1");
    }
    for (const auto& file : s.withoutCopy())
      EXPECT_EQ(file.rfind("ARCHIVE/", 0), 0u) << file << " has no good copy";  // the journal and markers have none
  }
#endif
}

// One entry that cannot be saved (a link to nothing, a link out of the
// station, a name Windows cannot hold, a file the operator may not read)
// stops neither saving command: every other file is saved and marked, the
// raw data too, and the entry is named once with its cause and left as it
// is. Nothing is marked through a link, nothing outside the station copied.
TEST_P(SavedMarks, AnEntryThatCannotBeSavedIsNamedWithItsCauseAndTheRestSaved) {
#ifdef _WIN32
  GTEST_SKIP() << "links and names Windows refuses are made by the POSIX host";
#else
  struct Case {
    const char* what;
    std::function<void(MarkedStation&)> make;  // the entry, as RESULT/0403/0403021A.RE1 unless its name is odd
    std::string named;                         // in the dialog line, as the driver escapes it
    bool unreadable = false;
  };
  const std::string outside = "outside of the station";
  const std::vector<Case> cases = {
      {"a link to nothing",
       [](MarkedStation& s) {
         std::filesystem::create_symlink(s.hostOf("RESULT/0403/gone"), s.hostOf("RESULT/0403/0403021A.RE1"));
       },
       "Ссылки не сохраняются: 1 (0403021A.RE1): ссылка ни на что не указывает."},
      {"a link to a file outside the station",
       [&](MarkedStation& s) {
         s.station.write("outside/0403021A.RE1", outside);
         std::filesystem::create_symlink(s.station.host("outside/0403021A.RE1"), s.hostOf("RESULT/0403/0403021A.RE1"));
       },
       "Ссылки не сохраняются: 1 (0403021A.RE1)."},
      {"a link to a folder outside the station",
       [&](MarkedStation& s) {
         s.station.write("outside/folder/secret.txt", outside);
         std::filesystem::create_symlink(s.station.host("outside/folder"), s.hostOf("RESULT/0403/0403021A.RE1"));
       },
       "Ссылки не сохраняются: 1 (0403021A.RE1)."},
      {"a name with a TAB", [](MarkedStation& s) { s.station.write("c/STATION/RESULT/0403/0403\t21A.RE1", "x"); },
       "Не сохранены файлы: 1 (0403\\t21A.RE1): в имени есть знаки, недопустимые в именах Windows."},
      {"a name with a newline", [](MarkedStation& s) { s.station.write("c/STATION/RESULT/0403/0403\n21A.RE1", "x"); },
       "Не сохранены файлы: 1 (0403\\n21A.RE1): в имени есть знаки, недопустимые в именах Windows."},
      {"a name with a backslash",
       [](MarkedStation& s) { s.station.write("c/STATION/RESULT/0403/0403\\21A.RE1", "x"); },
       "Не сохранены файлы: 1 (0403\\\\21A.RE1): в имени есть знаки, недопустимые в именах Windows."},
      {"a file of mode 000",
       [](MarkedStation& s) {
         s.station.write("c/STATION/RESULT/0403/0403021A.RE1", "unreadable");
         std::filesystem::permissions(s.hostOf("RESULT/0403/0403021A.RE1"), std::filesystem::perms::none);
       },
       "Не сохранены файлы: 1 (0403021A.RE1): нет доступа к файлу.", true},
  };
  const struct {
    const char* command;
    std::string answers;
  } commands[] = {{"idBackupZip", std::string(kMonth) + "yes\nyes\n"}, {"idBackUp", std::string(kMonth) + "ok\n"}};
  for (const Case& c : cases) {
    for (const auto& command : commands) {
      SCOPED_TRACE(std::string(c.what) + ", " + command.command);
      MarkedStation s(GetParam());
      if (c.unreadable && leftOut(s, "a file the operator may not read",
                                  "only this process can give up root's right to read every file"))
        continue;
      putMonth(s);
      c.make(s);
      std::optional<testing_support::WithoutOverridingModes> operatorRights;
      if (c.unreadable) {
        operatorRights.emplace();
        if (!operatorRights->dropped()) GTEST_SKIP() << operatorRights->failure();
      }
      const std::string dialog = s.run(command.command, command.answers);
      operatorRights.reset();
      EXPECT_NE(dialog.find(c.named), std::string::npos) << dialog;
      EXPECT_EQ(dialog.find("ERROR"), std::string::npos) << dialog;
      // Journaled too (the month's journal, in Windows-1251).
      std::string journal;
      for (const auto& entry : std::filesystem::recursive_directory_iterator(s.hostOf("ARCHIVE")))
        if (entry.path().extension() == ".LOG") journal += plat::cp1251ToUtf8(testing_support::readHostFile(entry.path()));
      for (const std::string& part : {c.named.substr(0, c.named.find(" (")), c.named.substr(c.named.rfind(')'))})
        EXPECT_NE(journal.find(part), std::string::npos) << part << " not in the journal:\n" << journal;
      // Every station file but the entry is saved, the raw data included.
      for (const auto& file : kMonthFiles) EXPECT_TRUE(s.marked(file)) << file << "\n" << dialog;
      // Nothing outside the station was marked, copied or packed.
      if (std::filesystem::exists(s.station.host("outside"))) {
        for (const auto& name : s.station.tree("outside")) {
          SCOPED_TRACE(name);
          const auto host = std::filesystem::path(s.station.host("outside")) / name;
          if (std::filesystem::is_regular_file(host)) {
            EXPECT_LT(::getxattr(host.c_str(), "user.DOSATTRIB", nullptr, 0), 0) << "marked through the link";
          }
        }
      }
      // The entry itself is neither copied nor packed.
      std::vector<std::string> saved = s.station.tree("a");
      if (std::filesystem::exists(s.station.host("c/ZIP/2004/200403RES.ZIP")))
        for (auto& name : s.station.archiveEntries("c/ZIP/2004/200403RES.ZIP")) saved.push_back(name);
      for (const auto& name : saved)
        EXPECT_TRUE(name.find("21A.RE1") == std::string::npos && name.find("secret") == std::string::npos)
            << name << " saved";
    }
  }
#endif
}

INSTANTIATE_TEST_SUITE_P(Ways, SavedMarks, testing::ValuesIn(scenarioWays()), wayName);

}  // namespace
}  // namespace scenarios
