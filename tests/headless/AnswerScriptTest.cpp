/*
 * Checks how written answers become ScriptAnswer values: single lines through parseLine(), whole
 * streams through next(), and files through open(). A line that cannot be understood is not
 * dropped but comes back as an Invalid answer whose text gives the reason, with its line number
 * kept. next() hands out one answer per call and an empty optional once the script has ended, on
 * repeated calls too. The tests share no state; each builds its own script or parses its own
 * lines.
 */
#include "headless/AnswerScript.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <sstream>

#include "platform/Ui.h"
#include "platform/WinTypes.h"
#include "support/TempDir.h"

namespace {

using Kind = ScriptAnswer::Kind;

TEST(AnswerScript, ParsesEachFormOfLine) {
  struct Case {
    std::string line;
    Kind kind;
    int button = 0;
    std::string text = {};
  };
  // Around a button word, blanks, case, a comment and a trailing \r do not count, and a bare
  // number is taken as the button's id. After "text" one blank is the separator: of the two in
  // "text  27612" the second belongs to the answer. The escape row reads a\tb\\c\nd\x in the
  // script; \x is no known escape, so its backslash and x both stay.
  const Case cases[] = {
      {"ok", Kind::Button, plat::IDOK},
      {"  Cancel  ", Kind::Button, plat::IDCANCEL},
      {"yes", Kind::Button, plat::IDYES},
      {"NO", Kind::Button, plat::IDNO},
      {"yesall", Kind::Button, plat::IDYESTOALL},
      {"6", Kind::Button, plat::IDYES},
      {"ok # the warning box", Kind::Button, plat::IDOK},
      {"yes\r", Kind::Button, plat::IDYES},
      // The text keeps its own spaces and '#'; escapes become characters.
      {"text 27612", Kind::Text, 0, "27612"},
      {"text 27612 ", Kind::Text, 0, "27612 "},
      {"text  27612", Kind::Text, 0, " 27612"},
      {"text", Kind::Text, 0, ""},
      {"text a#b", Kind::Text, 0, "a#b"},
      {"text a\\tb\\\\c\\nd\\x", Kind::Text, 0, "a\tb\\c\nd\\x"},
      {"text 27612\r", Kind::Text, 0, "27612"},
      // A command, kept as written but for the blanks around it.
      {"run printf x >> ../DATA/a # not a comment", Kind::Run, 0, "printf x >> ../DATA/a # not a comment"},
      {"run", Kind::Invalid},
      // Misspelt or misplaced words.
      {"okay", Kind::Invalid},
      {"ok please", Kind::Invalid},
      {"month 2004-3-1", Kind::Invalid},
      {"month 04-03", Kind::Invalid},
      {"month 2004-13", Kind::Invalid},
      {"month", Kind::Invalid},
      {"medium", Kind::Invalid},
      {"medium AB: /x", Kind::Invalid},
      {"-1", Kind::Invalid},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const auto a = AnswerScript::parseLine(c.line, 7);
    ASSERT_TRUE(a.has_value());
    EXPECT_EQ(a->kind, c.kind);
    EXPECT_EQ(a->lineNumber, 7);
    if (c.kind == Kind::Button) {
      EXPECT_EQ(a->button, c.button);
    } else if (c.kind == Kind::Text || c.kind == Kind::Run) {
      EXPECT_EQ(a->text, c.text);
    } else {
      EXPECT_FALSE(a->text.empty()) << "an invalid line says why";
    }
  }
}

TEST(AnswerScript, MonthAndMediumLines) {
  auto m = AnswerScript::parseLine("month 2004-03 # March", 1);
  ASSERT_TRUE(m && m->kind == Kind::Month);
  EXPECT_EQ(m->year, 2004);
  EXPECT_EQ(m->month, 3);

  // The drive letter comes back in upper case, and the folder runs to the end of the line, its
  // inner blank kept.
  auto a = AnswerScript::parseLine("medium a: /srv/disks/disk 2", 1);
  ASSERT_TRUE(a && a->kind == Kind::Medium);
  EXPECT_EQ(a->drive, 'A');
  EXPECT_EQ(a->hostFolder, "/srv/disks/disk 2");

  auto eject = AnswerScript::parseLine("medium B:", 1);
  ASSERT_TRUE(eject && eject->kind == Kind::Medium);
  EXPECT_EQ(eject->drive, 'B');
  EXPECT_EQ(eject->hostFolder, "");

  // A relative folder is taken from where the run started.
  auto rel = AnswerScript::parseLine("medium A: disk2", 1);
  ASSERT_TRUE(rel && rel->kind == Kind::Medium);
  EXPECT_EQ(rel->hostFolder, (std::filesystem::current_path() / "disk2").string());
}

TEST(AnswerScript, SkipsCommentsAndBlankLinesAndCountsLines) {
  std::istringstream in("# answers\n\n   \n  # indented comment\nok\ntext 1\n");
  AnswerScript script(in);
  auto first = script.next();
  ASSERT_TRUE(first);
  EXPECT_EQ(first->button, plat::IDOK);
  EXPECT_EQ(first->lineNumber, 5);
  auto second = script.next();
  ASSERT_TRUE(second);
  EXPECT_EQ(second->lineNumber, 6);
  EXPECT_FALSE(script.next());
  EXPECT_FALSE(script.next());
  EXPECT_FALSE(AnswerScript().next());
}

// A script saved by Windows' Notepad starts with a byte-order mark; a file
// of another kind (or /dev/zero) has lines without end: each line is bounded,
// a longer one refused with its number, and the rest never read.
TEST(AnswerScript, AByteOrderMarkIsDroppedAndOverlongLinesAreRefused) {
  struct Case {
    const char* what;
    std::string script;
    ScriptAnswer::Kind kind;
    int lineNumber;
  };
  // "text " takes 5 bytes, so 4091 letters fill a line of 4096 exactly, and the added y makes
  // 4097.
  const std::string limit(AnswerScript::kMaxAnswerLine - 5, 'x');
  for (const Case& c : {Case{"mark, then a button", "\xEF\xBB\xBFok\n", Kind::Button, 1},
                        Case{"mark, then a comment", "\xEF\xBB\xBF# answers\nyes\n", Kind::Button, 2},
                        Case{"a text at the limit", "ok\ntext " + limit + "\n", Kind::Text, 2},
                        Case{"a text one byte over", "ok\ntext " + limit + "y\nok\n", Kind::Invalid, 2},
                        Case{"ten megabytes of zeros", "ok\n" + std::string(10u << 20, '\0'), Kind::Invalid, 2}}) {
    SCOPED_TRACE(c.what);
    std::istringstream in(c.script);
    AnswerScript script(in);
    std::optional<ScriptAnswer> answer = script.next();
    if (c.lineNumber == 2 && c.kind != Kind::Button) answer = script.next();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->kind, c.kind) << answer->text;
    EXPECT_EQ(answer->lineNumber, c.lineNumber);
    if (c.kind == Kind::Text) {
      EXPECT_EQ(answer->text, limit);
    }
    if (c.kind != Kind::Invalid) continue;
    EXPECT_EQ(answer->text, "line longer than 4096 bytes");
    EXPECT_LE(answer->line.size(), 64u) << "never echoed whole";
    // "ok\n" is 3 bytes; one byte past the limit, 4097, is enough to know that the line is too
    // long.
    EXPECT_LE(in.tellg(), std::streampos(3 + 4097)) << "the rest of the line was read";
    // In the row one byte over, a good "ok" follows and must not be given out.
    EXPECT_FALSE(script.next()) << "the script ends at the refused line";
  }
}

TEST(AnswerScript, ButtonWords) {
  EXPECT_EQ(buttonWord(plat::IDOK), "ok");
  EXPECT_EQ(buttonWord(plat::IDYESTOALL), "yesall");
  // An id without a word comes out as its number, a form that parseLine also accepts, as "6"
  // shows.
  EXPECT_EQ(buttonWord(42), "42");
}

}  // namespace

namespace {

TEST(AnswerScript, OpensWhatTheCommandLineNames) {
  testing_support::TempDir tmp;
  const std::string file = tmp.write("answers.txt", "# the first box\nyes\n").string();

  auto fromFile = AnswerScript::open(file);
  ASSERT_TRUE(fromFile.ok());
  AnswerScript& script = **fromFile;
  const auto answer = script.next();
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->button, plat::IDYES);
  EXPECT_FALSE(script.next());

  auto none = AnswerScript::open("");
  ASSERT_TRUE(none.ok());
  EXPECT_FALSE((*none)->next());

  // The driver and the archive tool print the message as it stands.
  const std::string missing = (tmp.path() / "missing.txt").string();
  // The path lies in this test's temporary folder, where just answers.txt was written, so opening
  // it must fail.
  auto notThere = AnswerScript::open(missing);
  ASSERT_FALSE(notThere.ok());
  EXPECT_EQ(notThere.error().message, "cannot read the answers file " + missing);
  EXPECT_EQ(notThere.error().code, ENOENT);
}

}  // namespace
