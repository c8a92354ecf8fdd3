// The deletions remove exactly what they checked: a file written, rewritten
// or created while one of their questions is open stays where it is, the
// operator is told which, and the command does not end ":OK". A deletion
// killed half-way is put back by the next command on the month.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "archive/SavedMarkHarness.h"
#include "headless/DialogLines.h"

namespace scenarios {
namespace {

namespace fsys = std::filesystem;

// The count matters as well as the names: the shell's questions below say "4 шт.", and the trash
// check expects 4 or 3 entries. The paths use forward slashes, as the host side does; windowsOf
// turns them round for the station's side.
const char* const kRawFiles[] = {"DATA/0403/0403011A.ST1", "DATA/0403/0403011A.TL1", "DATA/0403/0403011A.CR1",
                                 "DATA/0403/0403021A.CR1"};
// The number of items left follows these words directly, so a test appends "1\\r" and a path, or
// just "2", to build the text it looks for.
constexpr const char* kLeftNotice = "Оставлены на месте, не удалены: ";

// Takes its argument by value and changes that copy: "DATA/0403/0403011A.CR1" comes back as
// "DATA\0403\0403011A.CR1".
std::string windowsOf(std::string relative) {
  for (auto& c : relative)
    if (c == '/') c = '\\';
  return relative;
}

// Reads in binary so that "\r\n" and other bytes compare exactly. A file that is not there gives
// an empty string, the same as an empty file, so comparing with non-empty text also proves that
// the file exists.
std::string contentOf(const fsys::path& host) {
  std::ifstream in(host, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Raw data saved by "Создать": every file marked, the marker written.
void savedRawData(MarkedStation& s) {
  // The contents begin with a small "c", which the case that keeps size and time relies on: it
  // changes that byte to a capital.
  for (const char* name : kRawFiles) s.station.put(windowsOf(name), std::string("content of ") + name);
  s.run("idBackupZip", std::string(kMonth) + "yes\nyes\n");
  // A failed ASSERT leaves this helper, not the test that called it; the macro also requires the
  // function to return void.
  for (const char* name : kRawFiles) ASSERT_TRUE(s.marked(name)) << name;
}

// True means the test has to return at once, before it touches the station. The printed line is
// then the trace that its checks did not run for this way.
bool leftOutHere(const MarkedStation& s) {
  if (s.way.beside) return false;
  std::cout << "[  LEFT OUT ] files changed while a question is open (" << s.way.name
            << "): only this process sees the question open\n";
  return true;
}

class CheckedDeletion : public ScenarioTable {};

// The change is made from inside the callback for an open box, after the command has listed its
// files and before it removes them. Each case then checks four things: the changed file's bytes,
// the other files gone, the notice, and no ":OK".
TEST_P(CheckedDeletion, AFileChangedOrCreatedWhileAQuestionIsOpenStays) {
  enum class Change { Append, SameSizeAndTime, Create };
  struct Case {
    const char* what;
    // Compared with the whole text of the box, so a different count or wording means that the
    // change is not made.
    const char* openBox;  // the question during which the file changes
    Change change;
    const char* file;
    bool recycle;
  };
  const char* const kShellQuestion = "Вы действительно хотите удалить эти объекты (4 шт.)?";
  const char* const kTrashQuestion = "Вы действительно хотите отправить эти объекты (4 шт.) в корзину?";
  // Append and SameSizeAndTime name one of kRawFiles, while Create needs a name outside it. The
  // size of the trash and the loop over the remaining files both depend on that.
  const Case cases[] = {
      {"a line appended at the last chance", kLastChance, Change::Append, "DATA/0403/0403011A.CR1", false},
      {"a new file at the last chance", kLastChance, Change::Create, "DATA/0403/0403031A.CR1", false},
      {"a line appended at the shell's question", kShellQuestion, Change::Append, "DATA/0403/0403011A.CR1", false},
      {"rewritten, size and time kept", kShellQuestion, Change::SameSizeAndTime, "DATA/0403/0403021A.CR1", false},
      {"a line appended, to the trash", kTrashQuestion, Change::Append, "DATA/0403/0403011A.ST1", true},
      {"a new file, to the trash", kLastChance, Change::Create, "DATA/0403/0403031A.ST1", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Settings settings = savedMarkSettings();
    settings.recycle = c.recycle;
    // A fresh station for each case, since the deletion before has emptied the month.
    MarkedStation s(GetParam(), settings);
    if (leftOutHere(s)) return;
    savedRawData(s);

    const fsys::path changed = s.hostOf(c.file);
    std::string expected;
    // The callback holds references to locals of this loop pass, so it is taken off again before
    // they go. A non-empty "expected" doubles as the mark that the change was made; without it a
    // repeated question would append a second line.
    s.station.ports.whileBoxOpen([&](const std::string& text) {
      if (text != c.openBox || !expected.empty()) return;
      switch (c.change) {
        case Change::Append:
          std::ofstream(changed, std::ios::binary | std::ios::app) << "late line\r\n";
          break;
        case Change::SameSizeAndTime: {
          // The time is taken before the write and put back after it, because writing sets a new
          // one. With one byte changed from "c" to "C" the length stays too, so just the content
          // can give the change away.
          const auto time = fsys::last_write_time(changed);
          // Read before the file is opened with trunc, which empties it.
          std::string bytes = contentOf(changed);
          bytes[0] = 'C';
          std::ofstream(changed, std::ios::binary | std::ios::trunc) << bytes;
          fsys::last_write_time(changed, time);
          break;
        }
        case Change::Create:
          std::ofstream(changed, std::ios::binary) << "sounding written meanwhile";
          break;
      }
      // The temporary streams above close at the end of their statements, so the bytes are already
      // in the file when it is read back.
      expected = contentOf(changed);
    });
    s.station.ports.answerBoxesWith(refuseOnlyWarnings);
    const std::string dialog = s.run("idRemoveRaw", "text 27612\n" + std::string(kMonth));
    s.station.ports.answerBoxesWith(nullptr);
    s.station.ports.whileBoxOpen(nullptr);

    // Guards against an empty success: had the question not come in a Create case, a missing file
    // and an empty "expected" would compare equal.
    ASSERT_FALSE(expected.empty()) << "the question never came:\n" << dialog;
    EXPECT_EQ(contentOf(changed), expected);
    for (const char* name : kRawFiles) {
      // A created file matches none of the names, so there all four must be gone.
      if (std::string(name) == c.file) continue;
      EXPECT_FALSE(fsys::exists(s.hostOf(name))) << name;
    }
    // The dialog record writes a carriage return as a backslash and an "r", hence the doubled
    // backslash here.
    EXPECT_NE(dialog.find(std::string(kLeftNotice) + "1\\r" + escapeField(windowsOf(c.file))), std::string::npos)
        << dialog;
    EXPECT_EQ(dialog.find("Удаление \"сырых\" данных:OK"), std::string::npos) << dialog;
    // The four files checked went, unless one of them changed.
    const size_t went = c.change == Change::Create ? 4 : 3;
    // To the trash, the appended file leaves 3 entries and the created one 4; deleting for good
    // leaves none.
    EXPECT_EQ(s.station.trashed().size(), c.recycle ? went : 0u);
  }
}

// What was in the folder when it was checked goes, including the subfolder OLD; the late result
// stays and keeps its folder. The empty DATA folder goes as usual, so one group's leftovers do not
// stop the other.
TEST_P(CheckedDeletion, AFolderThatGainsAFileWhileItsQuestionIsOpenStays) {
  MarkedStation s(GetParam());
  if (leftOutHere(s)) return;
  s.station.put("RESULT\\0403\\NOTES.TXT", "left over");
  s.station.put("RESULT\\0403\\OLD\\KEEP.TXT", "left over too");
  s.station.make("c/STATION/DATA/0403");
  const fsys::path late = s.hostOf("RESULT/0403/0403020A.RE1");
  s.station.ports.whileBoxOpen([&](const std::string& text) {
    // Searched for within the text, because the box puts another sentence before it. The question
    // comes for the DATA folder too, and the test for the file keeps it from being written again.
    if (text.find("Вы УВЕРЕНЫ, что хотите удалить папку?") != std::string::npos && !fsys::exists(late))
      std::ofstream(late, std::ios::binary) << "a result written meanwhile";
  });
  s.station.ports.answerBoxesWith(refuseOnlyWarnings);
  const std::string dialog = s.run("idRemovePaths", "text 27612\n" + std::string(kMonth));
  s.station.ports.answerBoxesWith(nullptr);
  s.station.ports.whileBoxOpen(nullptr);

  EXPECT_EQ(contentOf(late), "a result written meanwhile");
  EXPECT_FALSE(fsys::exists(s.hostOf("RESULT/0403/NOTES.TXT")));
  EXPECT_FALSE(fsys::exists(s.hostOf("RESULT/0403/OLD")));
  EXPECT_FALSE(fsys::exists(s.hostOf("DATA/0403")));
  // Two items: the folder itself, not empty any more, and the file that appeared in it.
  EXPECT_NE(dialog.find(std::string(kLeftNotice) + "2"), std::string::npos) << dialog;
  EXPECT_NE(dialog.find(escapeField("RESULT\\0403 — папка не пуста")), std::string::npos) << dialog;
  EXPECT_NE(dialog.find(escapeField("RESULT\\0403\\0403020A.RE1 — появился после проверки")), std::string::npos)
      << dialog;
  EXPECT_EQ(dialog.find("Удаление папок:OK"), std::string::npos) << dialog;
}

TEST_P(CheckedDeletion, FilesLeftMovedAsideByAKilledDeletionComeBack) {
  MarkedStation s(GetParam());
  // What a deletion killed between moving aside and removing leaves: a
  // staging folder of a program that is no more (the older name had no
  // process number), one of its names taken since.
  s.station.write("c/STATION/DATA/0403/.~talvero-deleting-Ab12Cd/0403011A.CR1", "moved aside");
  // This name is taken again by the next line, so the file cannot simply go back; the .CR1 above
  // has its place free.
  s.station.write("c/STATION/DATA/0403/.~talvero-deleting-Ab12Cd/0403011A.ST1", "moved aside too");
  s.station.write("c/STATION/DATA/0403/0403011A.ST1", "written since");
  // The closing "no" turns the new deletion down, so the files put back are still there to be
  // looked at.
  const std::string dialog = s.run("idRemoveRaw", "ok\ntext 27612\n" + std::string(kMonth) + "no\n");

  EXPECT_EQ(contentOf(s.hostOf("DATA/0403/0403011A.CR1")), "moved aside");
  EXPECT_EQ(contentOf(s.hostOf("DATA/0403/0403011A.ST1")), "written since");
  // Neither version is lost: the newer file keeps the name and the older one comes back beside it
  // with ".~1" added. Both returned files count in the "2" of the message.
  EXPECT_EQ(contentOf(s.hostOf("DATA/0403/0403011A.ST1.~1")), "moved aside too");
  EXPECT_FALSE(fsys::exists(s.hostOf("DATA/0403/.~talvero-deleting-Ab12Cd")));
  EXPECT_NE(dialog.find("Удаление было прервано. Файлы возвращены на место: 2"), std::string::npos) << dialog;
  EXPECT_NE(dialog.find(escapeField("DATA\\0403\\0403011A.ST1 — под именем 0403011A.ST1.~1")), std::string::npos)
      << dialog;
}

INSTANTIATE_TEST_SUITE_P(Ways, CheckedDeletion, testing::ValuesIn(scenarioWays()), wayName);

}  // namespace
}  // namespace scenarios
