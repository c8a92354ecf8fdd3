// The month journal, byte for byte, and the boxes that go into it.

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "MainForm.h"
#include "support/StationFixture.h"
#include "monthdata/MonthPaths.h"
#include "platform/CodePage.h"
#include "platform/DateTime.h"
#include "platform/Ports.h"

namespace {

namespace fs = std::filesystem;
using testing_support::readHostFile;

// Gives each test a form on a freshly written station and an empty list of user-interface events,
// so the events a test compares are those it caused itself.
class JournalTest : public StationTest {
 protected:
  void SetUp() override {
    StationTest::SetUp();
    // A fatal assertion leaves just the function it stands in, so a failure in the base SetUp has
    // to be tested for here.
    if (HasFatalFailure()) return;
    writeValidStation();
    writeConfig("TALVERO.INI", "[Архивация]\nАрхивация=0\n[Сохранение]\nСохранение=0\n");
    form = createForm();
    // Cleared last, so whatever creating the form showed is not counted.
    ui.events.clear();
  }

  // Windows-1251 bytes of a UTF-8 text.
  static std::string ansi(const std::string& utf8) {
    // When the conversion answers nothing, the test is marked failed and goes on with an empty
    // string, without reading a missing value.
    auto bytes = plat::utf8ToCp1251(utf8);
    EXPECT_TRUE(bytes) << utf8;
    return bytes.value_or("");
  }

  std::unique_ptr<TBackFrm> form;
};

TEST_F(JournalTest, CommandsAppendToTheirMonthsJournal) {
  // The work month names the journal and the clock dates its lines: March 2001 gives 200103.LOG,
  // while the stamp inside reads 5 April. The day of the month plays no part in the name.
  form->WorkMonth = plat::encodeDate(2001, 3, 15);
  clock.value = plat::encodeDateTime({2001, 4, 5, 14, 3, 27, 0});
  ASSERT_TRUE(form->BeginOperation());
  EXPECT_EQ(form->Caption(), "Архивация:Март-2001");
  EXPECT_EQ(form->JournalFileName, "C:\\STATION\\ARCHIVE\\2001\\200103.LOG");
  // One answer is queued for the first box; the second gets IDOK without one.
  ui.boxAnswers = {plat::IDYES};
  EXPECT_EQ(form->AskAndLog("Последний шанс отказаться!\rВы УВЕРЕНЫ, что хотите удалить файл(ы)?",
                            "Удаление комментариев: все готово!", plat::MB_YESNO + plat::MB_ICONWARNING),
            plat::IDYES);
  EXPECT_EQ(form->AskAndLog("Удаление комментариев:OK", form->Caption(), plat::MB_OK + plat::MB_ICONINFORMATION),
            plat::IDOK);

  // A second command for the same month, the next day, and one for May.
  clock.value = plat::encodeDateTime({2001, 4, 6, 9, 5, 0, 0});
  ASSERT_TRUE(form->BeginOperation());
  form->JournalWrite("Удаление комментариев:OK");
  form->WorkMonth = plat::encodeDate(2001, 5, 1);
  ASSERT_TRUE(form->BeginOperation());
  EXPECT_EQ(form->Caption(), "Архивация:Май-2001");

  // The time stamp and the Latin parts by hand; "Архивация" as its
  // Windows-1251 bytes.
  const std::string archiving = "\xC0\xF0\xF5\xE8\xE2\xE0\xF6\xE8\xFF";
  EXPECT_EQ(ansi("Архивация"), archiving);
  // A box is logged as caption, text and the number of the button, parted by tabs: 6 is IDYES, 1
  // is IDOK. The lone \r inside the question is kept, and \r\n ends the line. A plain JournalWrite
  // adds its text alone, and the second command appends a new stamp to the same file.
  const std::string expected =
      " <05-04-01 14:03:27> \r\n" +
      ansi("Удаление комментариев: все готово!\tПоследний шанс отказаться!\rВы УВЕРЕНЫ, что хотите удалить "
           "файл(ы)?\t6") + "\r\n" +
      archiving + ":" + ansi("Март") + "-2001\t" + ansi("Удаление комментариев") + ":OK\t1\r\n" +
      " <06-04-01 09:05:00> \r\n" +
      ansi("Удаление комментариев") + ":OK\r\n";
  EXPECT_EQ(readHostFile(onC("STATION/ARCHIVE/2001/200103.LOG")), expected);
  // Nothing was logged after May's command began, so its journal holds the stamp alone.
  EXPECT_EQ(readHostFile(onC("STATION/ARCHIVE/2001/200105.LOG")), " <06-04-01 09:05:00> \r\n");
  EXPECT_TRUE(ui.eventsOf("BEEP").empty());
  // March appears twice: the caption is set again by each command, even when the month has not
  // changed.
  EXPECT_EQ(ui.eventsOf("CAPTION"), (std::vector<std::string>{"CAPTION\tАрхивация:Март-2001",
                                                             "CAPTION\tАрхивация:Март-2001",
                                                             "CAPTION\tАрхивация:Май-2001"}));
}

TEST_F(JournalTest, ReadOnlyJournalBeepsIsSaidOncePerCommandAndTheBoxesStillWork) {
  form->WorkMonth = plat::encodeDate(2002, 7, 1);
  ASSERT_TRUE(form->BeginOperation());
  // BeginOperation has already written its stamp, so there is content to compare against once the
  // file is made read-only.
  const std::string before = readHostFile(onC("STATION/ARCHIVE/2002/200207.LOG"));
  ASSERT_FALSE(before.empty());
  ASSERT_TRUE(plat::fs().setAttributes(form->JournalFileName, plat::FILE_ATTRIBUTE_READONLY));
  ui.events.clear();

  ui.boxAnswers = {plat::IDNO};
  EXPECT_EQ(form->AskAndLog("Удалить?", "Вопрос", plat::MB_YESNO), plat::IDNO);
  form->JournalWrite("a second line lost in the same command");
  ASSERT_TRUE(form->BeginOperation());  // the time stamp cannot be written either
  // The first lost line accounts for the box, a beep and the notice, the second for a beep alone.
  // The new command then sets the caption, and its lost stamp beeps and brings the notice again,
  // which makes 3 + 1 + 3 = 7.
  ASSERT_EQ(ui.events.size(), 7u) << ::testing::PrintToString(ui.events);
  // The box comes before the beep because its line includes the answer, here 7 for IDNO, and so
  // can be written only afterwards.
  EXPECT_EQ(ui.events[0], "BOX\tВопрос\tУдалить?\t0x4\t7");
  EXPECT_EQ(ui.events[1], "BEEP\t0x30");
  // Said once in a command, naming the journal; beeped for every line.
  const std::string told = "\tЖурнал " + form->JournalFileName + " не записывается";
  EXPECT_NE(ui.events[2].find(told), std::string::npos) << ui.events[2];
  EXPECT_EQ(ui.events[3], "BEEP\t0x30");
  EXPECT_EQ(ui.events[4], "CAPTION\tАрхивация:Июль-2002");
  EXPECT_EQ(ui.events[5], "BEEP\t0x30");
  EXPECT_NE(ui.events[6].find(told), std::string::npos) << ui.events[6];
  EXPECT_EQ(readHostFile(onC("STATION/ARCHIVE/2002/200207.LOG")), before);
}

TEST_F(JournalTest, LongCaptionIsCutToTwoHundredFiftyFiveCharactersInTheJournalOnly) {
  form->WorkMonth = plat::encodeDate(2002, 8, 1);
  ASSERT_TRUE(form->BeginOperation());
  std::string caption;
  // The differing letter marks the edge: a cut at 254 would lose the "й" and one at 256 would keep
  // two. Each letter takes two bytes in UTF-8, so a limit counted in those bytes would stop after
  // about 127 letters.
  for (int i = 0; i < 300; ++i) caption += i < 254 ? "Ж" : "й";  // the 255th character is "й"
  ui.events.clear();
  form->AskAndLog("Текст", caption, plat::MB_OK);
  // The operator still sees all 300 characters.
  EXPECT_EQ(ui.events, std::vector<std::string>{"BOX\t" + caption + "\tТекст\t0x0\t1"});
  const std::string journal = readHostFile(onC("STATION/ARCHIVE/2002/200208.LOG"));
  // Skips the stamp line, which ends at the first \r\n.
  const std::string line = journal.substr(journal.find("\r\n") + 2);
  EXPECT_EQ(line, std::string(254, '\xC6') + "\xE9" + "\t" + ansi("Текст") + "\t1\r\n");
}

TEST_F(JournalTest, FailedBeginOperationKeepsCaptionAndJournal) {
  form->WorkMonth = plat::encodeDate(2001, 3, 1);
  ASSERT_TRUE(form->BeginOperation());
  // A plain file holding the year folder's name makes creating that folder fail, whatever rights
  // the test runs with.
  tmp.write("c/STATION/ARCHIVE/2002", "a file where the year folder should be");
  form->WorkMonth = plat::encodeDate(2002, 3, 1);
  ui.events.clear();

  EXPECT_FALSE(form->BeginOperation());
  // The whole list is compared, so this also shows that no CAPTION event came from the failed
  // command.
  EXPECT_EQ(ui.events, std::vector<std::string>{
                           "BOX\tARCHIVE\\\tC:\\STATION\\ARCHIVE\\2002\\:Не могу создать папку\t0x10\t1"});
  EXPECT_EQ(form->Caption(), "Архивация:Март-2001");
  EXPECT_EQ(form->JournalFileName, "C:\\STATION\\ARCHIVE\\2001\\200103.LOG");
  form->JournalWrite("line");
  // The line still reaches March's journal, and a single stamp shows that the failed command wrote
  // none there. The time is the one the fixture's clock starts with, as this test does not set it.
  EXPECT_EQ(readHostFile(onC("STATION/ARCHIVE/2001/200103.LOG")), " <05-04-01 14:03:27> \r\nline\r\n");
}

TEST_F(JournalTest, LinesWithoutAJournalAreDroppedSilently) {
  form->JournalWrite("before any command");  // no journal selected yet
  form->WorkMonth = plat::encodeDate(2003, 1, 1);
  ASSERT_TRUE(form->BeginOperation());
  // The folder goes after the journal was chosen, so the next write finds a path that no longer
  // exists.
  fs::remove_all(onC("STATION/ARCHIVE/2003"));
  form->JournalWrite("after the folder went");
  // The write must not bring the folder back, and unlike a read-only journal, a vanished one
  // causes no beep.
  EXPECT_FALSE(fs::exists(onC("STATION/ARCHIVE/2003")));
  EXPECT_TRUE(ui.eventsOf("BEEP").empty());
}

TEST_F(JournalTest, ACharacterWithoutAPlaceInTheCodePageKeepsTheLineAndBeeps) {
  form->WorkMonth = plat::encodeDate(2003, 2, 1);
  ASSERT_TRUE(form->BeginOperation());
  ui.events.clear();
  form->JournalWrite("Файл 0302中1A.RE1 ё");
  // One beep and no notice: the line was written, though altered.
  EXPECT_EQ(ui.events, std::vector<std::string>{"BEEP\t0x30"});
  const std::string journal = readHostFile(onC("STATION/ARCHIVE/2003/200302.LOG"));
  // The replacement is made character by character: "中" has no Windows-1251 code and becomes "?",
  // while "ё" has one, B8, and the rest of the line is unchanged.
  EXPECT_EQ(journal.substr(journal.find("\r\n") + 2), ansi("Файл 0302") + "?1A.RE1 \xB8\r\n");
}

}  // namespace
