/*
 * Plays dialogs against a script of prepared answers and checks the return value, the exact
 * transcript and whether an answer was missing. The script text becomes an input stream, an
 * AnswerScript reads it, and ScriptedUi takes answers from there while it prints tab-separated
 * lines to a string. Answers are used up in order, so what one dialog reads decides what the next
 * one gets. Once an answer is missing or doesn't fit, the dialog is refused and the error is noted
 * on a line of its own.
 */
#include "headless/ScriptedUi.h"

#include <gtest/gtest.h>

#include <sstream>

#include "monthdata/selmonth.h"
#include "platform/WinTypes.h"

namespace {

// A ScriptedUi over a script given as text, printing into a string.
struct Scripted {
  explicit Scripted(const std::string& script)
      : in(script), ui(out, std::make_unique<AnswerScript>(in)) {}
  // Both streams must be declared before ui, which is built from them: members are constructed in
  // this order and destroyed in reverse.
  std::istringstream in;
  std::ostringstream out;
  ScriptedUi ui;
};

TEST(ScriptedUi, EscapesFields) {
  EXPECT_EQ(escapeField("Станция\t0"), "Станция\\t0");
  // The backslash itself is doubled, so a real tab (\t) and a backslash followed by the letter t
  // (\\t) stay distinct in the transcript.
  EXPECT_EQ(escapeField("a\rb\nc\\d"), "a\\rb\\nc\\\\d");
  Scripted s("");
  s.ui.showMessage("C:\\STATION\\ARCHIVE\\ - не создана!\rАрхивация отключена");
  EXPECT_EQ(s.out.str(), "MSG\tC:\\\\STATION\\\\ARCHIVE\\\\ - не создана!\\rАрхивация отключена\n");
}

TEST(ScriptedUi, BoxesTakeTheAnswersTheyOffer) {
  struct Case {
    const char* name;
    unsigned flags;
    std::string script;
    int result;
    std::string lines;
    bool missing;
  };
  const Case cases[] = {
      {"OK only: no answer read", 0x40, "", plat::IDOK, "BOX\tc\tt\t0x40\tok\n", false},
      {"OK/Cancel ok", 0x131, "ok\n", plat::IDOK, "BOX\tc\tt\t0x131\tok\n", false},
      {"OK/Cancel by number", 0x131, "2\n", plat::IDCANCEL, "BOX\tc\tt\t0x131\tcancel\n", false},
      {"Yes/No no", 0x124, "no\n", plat::IDNO, "BOX\tc\tt\t0x124\tno\n", false},
      {"Yes/No/Cancel out of answers", 0x3, "", plat::IDCANCEL,
       "BOX\tc\tt\t0x3\tcancel\nNOANSWER\n", true},
      {"Yes/No out of answers", 0x24, "", plat::IDNO, "BOX\tc\tt\t0x24\tno\nNOANSWER\n", true},
      {"shell question yes to all", 0x10023, "yesall\n", plat::IDYESTOALL,
       "BOX\tc\tt\t0x10023\tyesall\n", false},
      {"yes to all not offered", 0x23, "yesall\n", plat::IDCANCEL,
       "BOX\tc\tt\t0x23\tcancel\nBADANSWER\t1\tyesall\tthe box offers other buttons\n", true},
      {"yes to an OK/Cancel box", 0x131, "# first\nyes\n", plat::IDCANCEL,
       "BOX\tc\tt\t0x131\tcancel\nBADANSWER\t2\tyes\tthe box offers other buttons\n", true},
      {"text to a box", 0x4, "text 1\n", plat::IDNO,
       "BOX\tc\tt\t0x4\tno\nBADANSWER\t1\ttext 1\tthe box offers other buttons\n", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Scripted s(c.script);
    // The text comes before the caption in the call, while the transcript prints the caption
    // first.
    EXPECT_EQ(s.ui.messageBox("t", "c", c.flags), c.result);
    EXPECT_EQ(s.out.str(), c.lines);
    EXPECT_EQ(s.ui.answerMissing(), c.missing);
  }
}

TEST(ScriptedUi, OkOnlyBoxesAndMessagesLeaveTheAnswersForLaterDialogs) {
  Scripted s("yes\n");
  s.ui.showMessage("m");
  EXPECT_EQ(s.ui.messageBox("t", "c", plat::MB_ICONERROR), plat::IDOK);
  // The single "yes" must still be there: had the message or the OK box read it, this question
  // would run out of answers and be refused.
  EXPECT_EQ(s.ui.shellQuestion("replace?", "Shell", 0x10003), plat::IDYES);
  EXPECT_FALSE(s.ui.answerMissing());
  EXPECT_EQ(s.out.str(), "MSG\tm\nBOX\tc\tt\t0x10\tok\nBOX\tShell\treplace?\t0x10003\tyes\n");
}

TEST(ScriptedUi, AReportIsALinePerTableAndRowAndTakesNoAnswer) {
  Scripted s("yes\n");
  // The second table has no rows and still prints its heading line. An empty cell stays as an
  // empty field, so the later cells keep their places.
  s.ui.showReport({"Где хранится: Март 2004",
                   {{"Копии", {"Носитель", "Путь"}, {{"DISK7", "A:\\RESULT\\0403\\"}, {"", "a\tb"}}},
                    {"Удаления", {"Удалено"}, {}}}});
  EXPECT_EQ(s.ui.shellQuestion("replace?", "Shell", 0x10003), plat::IDYES);
  EXPECT_FALSE(s.ui.answerMissing());
  EXPECT_EQ(s.out.str(),
            "REPORT\tГде хранится: Март 2004\n"
            "TABLE\tКопии\tНоситель\tПуть\n"
            "ROW\tDISK7\tA:\\\\RESULT\\\\0403\\\\\n"
            "ROW\t\ta\\tb\n"
            "TABLE\tУдаления\tУдалено\n"
            "BOX\tShell\treplace?\t0x10003\tyes\n");
}

TEST(ScriptedUi, AfterAScriptErrorEveryDialogIsRefused) {
  // The answers after a misfit no longer line up with the dialogs: none is
  // used, not even one that would fit.
  Scripted s("okay\nok\ntext 27612\n");
  EXPECT_EQ(s.ui.messageBox("t", "c", 0x131), plat::IDCANCEL);
  std::string value = "*****";
  // The next answer, "ok", would suit this dialog, but the earlier error has stopped the script.
  // It reports NOANSWER, and value keeps its old text.
  EXPECT_FALSE(s.ui.inputQuery("c", "p", value));
  EXPECT_EQ(value, "*****");
  EXPECT_EQ(s.out.str(),
            "BOX\tc\tt\t0x131\tcancel\nBADANSWER\t1\tokay\tunknown answer \"okay\"\n"
            "INPUT\tc\tp\t*****\t<cancel>\nNOANSWER\n");
  EXPECT_TRUE(s.ui.answerMissing());
}

TEST(ScriptedUi, InputDialog) {
  struct Case {
    std::string script;
    bool entered;
    std::string value;
    std::string lastField;
  };
  // The text is taken up to the line's end, trailing space included, and \t in it becomes a real
  // tab that is escaped again in the transcript. "ok" accepts the value already shown; a refusal
  // leaves it untouched.
  const Case cases[] = {
      {"text 27612 \n", true, "27612 ", "27612 "},
      {"text a\\tb\n", true, "a\tb", "a\\tb"},
      {"ok\n", true, "*****", "*****"},
      {"cancel\n", false, "*****", "<cancel>"},
      {"", false, "*****", "<cancel>\nNOANSWER"},
      {"yes\n", false, "*****",
       "<cancel>\nBADANSWER\t1\tyes\tthe input dialog wants text STRING, ok or cancel"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    Scripted s(c.script);
    std::string value = "*****";
    EXPECT_EQ(s.ui.inputQuery("Подтверждение операции", "Процедура", value), c.entered);
    EXPECT_EQ(value, c.value);
    EXPECT_EQ(s.out.str(), "INPUT\tПодтверждение операции\tПроцедура\t*****\t" + c.lastField + "\n");
  }
}

TEST(ScriptedUi, MonthDialog) {
  struct Case {
    std::string script;
    int result;
    int year, month;
    std::string line;
  };
  // "ok" keeps the month the form came with. A cancelled or refused answer leaves the year and
  // month as they were, even for a well-formed month outside the offered years.
  const Case cases[] = {
      {"month 2004-03\n", plat::IDOK, 2004, 3, "MONTH\t2011-07\t2004-03\n"},
      {"ok\n", plat::IDOK, 2011, 7, "MONTH\t2011-07\t2011-07\n"},
      {"cancel\n", plat::IDCANCEL, 2011, 7, "MONTH\t2011-07\tcancel\n"},
      {"", plat::IDCANCEL, 2011, 7, "MONTH\t2011-07\tcancel\nNOANSWER\n"},
      {"month 1997-12\n", plat::IDCANCEL, 2011, 7,
       "MONTH\t2011-07\tcancel\nBADANSWER\t1\tmonth 1997-12\tthe month dialog offers the years "
       "1998..2103\n"},
      {"text 2004\n", plat::IDCANCEL, 2011, 7,
       "MONTH\t2011-07\tcancel\nBADANSWER\t1\ttext 2004\tthe month dialog wants month YYYY-MM, ok "
       "or cancel\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    Scripted s(c.script);
    TfmMonth form;
    form.seYear = 2011;
    form.seMonth = 7;
    EXPECT_EQ(s.ui.showMonthDialog(form), c.result);
    EXPECT_EQ(form.seYear, c.year);
    EXPECT_EQ(form.seMonth, c.month);
    EXPECT_EQ(s.out.str(), c.line);
  }
}

TEST(ScriptedUi, CaptionShellBeepAndError) {
  Scripted s("");
  s.ui.setMainCaption("Архивация");
  s.ui.setMainCaption("Архивация");  // unchanged: no line
  s.ui.setMainCaption("Архивация:Март-2004");
  s.ui.shellBegin(plat::FO_DELETE, 0x140, "Удаление:Март-2004");
  // Progress and the end of a shell operation print nothing; the beginning alone leaves a line.
  EXPECT_TRUE(s.ui.shellProgress(1, 2));
  s.ui.shellEnd();
  s.ui.shellBegin(plat::FO_COPY, 0x300, "");
  s.ui.messageBeep(0x30);
  s.ui.showException("Ошибка\nархива");
  // No window is found, and the question leaves no trace in the transcript either.
  EXPECT_FALSE(s.ui.findWindowByClass("_KLVT_"));
  EXPECT_EQ(s.out.str(),
            "CAPTION\tАрхивация\nCAPTION\tАрхивация:Март-2004\n"
            "SHELL\tdelete\t0x140\tУдаление:Март-2004\nSHELL\tcopy\t0x300\t\n"
            "BEEP\nERROR\tОшибка\\nархива\n");
  EXPECT_FALSE(s.ui.answerMissing());
}

}  // namespace
