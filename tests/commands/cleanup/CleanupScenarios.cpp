// The clean-up commands end to end, the guarded deletions first: a deletion
// never takes a file that changed after its save, and a refusal or a cancel
// anywhere deletes nothing of that group.

#include <gtest/gtest.h>

#include "ScenarioRunner.h"
#include "headless/DialogLines.h"
#include "platform/WinTypes.h"

namespace scenarios {
namespace {

using V = std::vector<std::string>;
// Answers are used up in order, so a row adds its own after these. Month 2004-03 is the "0403" of
// the folders, the "200403" of the markers and the "Март-2004" of the shell's titles.
constexpr const char* kStart = "ok\ntext 27612\nmonth 2004-03\n";  // the operator check and the month
// The stem of the box titles, the journal lines and the shell's title for the raw-data group; op()
// adds the ending, such as ":OK" or ": все готово!".
constexpr const char* kRawOp = "Удаление \"сырых\" данных";
constexpr const char* kResultOp = "Удаление результатов обработки";

std::string op(const char* operation, const char* suffix) { return std::string(operation) + suffix; }

// Three files, which is the "3 шт." in kDelete3 and kTrash3, and the same names as in kAllRaw.
// Adding one here means changing all three.
void rawFiles(Station& s) {
  for (const char* name : {"DATA\\0403\\0403011A.ST1", "DATA\\0403\\0403011A.TL1", "DATA\\0403\\0403011A.CR1"})
    s.saved(name, name);
}

// Sets up the state after a save without running the command; saveRawData() is for the rows that
// should go through the real save.
void savedMonth(Station& s) {
  rawFiles(s);
  s.marker("RAW.BKM");
}

// Result files (only a .RE?) and raw data, both saved.
void savedResultsAndRaw(Station& s) {
  // One result file on top of the raw data, so the shell's question for that group names the file
  // instead of giving a count.
  savedMonth(s);
  s.saved("RESULT\\0403\\0403011A.RE1");
  s.marker("RES.BKM");
}

// In alphabetical order, because the lists from tree() and trashed() are compared element by
// element.
const V kAllRaw{"0403011A.CR1", "0403011A.ST1", "0403011A.TL1"};

// The lines from the operator check up to a "yes" in the shell's question; the caller adds what
// comes of it. The flags decide the icon of that question: "0x140", to the trash, expects 0x24,
// and "0x100", for good, expects 0x34. manyText has to be the wording that fits the same flags,
// kTrash3 or kDelete3. The flags are wrapped in std::string so that their text is compared, not
// the pointers.
ExpectedRun lastChanceThenShell(const char* operation, const char* flags, const char* manyText) {
  return seq(operatorCheck(),
             monthChosen(),
             journaledBox(op(operation, ": все готово!"), kLastChance, 0x124, "yes"),
             line(std::string("SHELL\tdelete\t") + flags + "\t" + op(operation, ":Март-2004")),
             plainBox("Подтверждение удаления группы файлов", manyText, std::string(flags) == "0x140" ? 0x24 : 0x34,
                      "yes"));
}

// "На съемный диск" of a month that has only raw data: the save the
// deletions then test against.
Step saveRawData() {
  // The month is the one answer given: the closing boxes with "ok" are expected without a line of
  // input, here and in the deletions below. The missing results are reported first and do not stop
  // the raw data from being copied.
  return {"idBackUp", "month 2004-03\n",
          seq(monthChosen(),
              journaledBox(kCaption, "Сохранение результатов зондирования:Файл(ы) не найден(ы)", 0x10, "ok"),
              line("SHELL\tcopy\t0x300\tСохранение \"сырых\" данных зондирования:Март-2004"),
              journaledBox(kCaption, "Сохранение \"сырых\" данных зондирования:OK", 0, "ok"))};
}

// What the station's software does while a question waits: a line more in
// a raw-data file (run in the program folder, C:\STATION\BACKUP).
#ifdef _WIN32
constexpr const char* kAppendLate = "echo late>>..\\DATA\\0403\\0403011A.CR1";
#else
// Adds the four bytes "late" with no line end. The scenario sends this constant as its "run"
// answer and expects it back, escaped, in the RUN line, so the two spellings need no separate
// rows.
constexpr const char* kAppendLate = "printf late >> ../DATA/0403/0403011A.CR1";
#endif

// The wording for several files deleted for good, which goes with flags 0x100; the trash wording
// below goes with 0x140. A single file gets a different title and is named in the question.
constexpr const char* kDelete3 = "Вы действительно хотите удалить эти объекты (3 шт.)?";
constexpr const char* kTrash3 = "Вы действительно хотите отправить эти объекты (3 шт.) в корзину?";

class GuardedDeletion : public ScenarioTable {};

// Each row puts files on a station, runs its commands with the given answers and compares the
// whole dialog, then looks at what is left on disk. The dialog proves which questions came and in
// which order; the look at the disk proves that a "no" really kept the files.
TEST_P(GuardedDeletion, Scenarios) {
  // Left at the defaults, which the rows expect to delete with flags 0x100 and leave the trash
  // empty.
  Settings forGood;
  Settings recycle;
  recycle.recycle = true;

  // A row is a title, settings, a preparation, its steps and a final check, which may be nullptr.
  // A step is a command, its answers and the expected dialog. Two more values may follow: a
  // number, which is 3 in the row cancelled in the progress window, and a function that changes
  // the station between the save and the deletion. The 0 in the second row is there so that the
  // function can follow it.
  runScenarios({
      {"save, then delete the raw data: only the last question", forGood,
       [](Station& s) { rawFiles(s); },
       {saveRawData(),
        {"idRemoveRaw", std::string(kStart) + "yes\nyes\n",
         seq(lastChanceThenShell(kRawOp, "0x100", kDelete3),
             journalLine(op(kRawOp, ":OK")),
             journaledBox(kCaption, op(kRawOp, ":OK"), 0, "ok"))}},
       [](Station& s) {
         // The originals go, while the marker and the copy on the other drive, checked below,
         // outlive the deletion.
         EXPECT_EQ(s.tree("c/STATION/DATA/0403"), V{});
         EXPECT_EQ(s.trashed(), V{});
         EXPECT_TRUE(s.exists("C:\\STATION\\ARCHIVE\\2004\\200403RAW.BKM"));
         EXPECT_EQ(s.tree("a/DATA/0403"), kAllRaw);
       }},

      {"a raw file written after the save: \"Новый файл \" and the fresh-files question", forGood,
       [](Station& s) { rawFiles(s); },
       {saveRawData(),
        {"idRemoveRaw", std::string(kStart) + "no\n",
         seq(operatorCheck(),
             monthChosen(),
             line("MSG\tНовый файл 0403011A.TL1"),
             journaledBox(op(kRawOp, ": Есть свежие файлы!"), kMayBeLost, 0x124, "no")),
         0, [](Station& s) { s.write("c/STATION/DATA/0403/0403011A.TL1", "one more record"); }}},
       [](Station& s) { EXPECT_EQ(s.tree("c/STATION/DATA/0403"), kAllRaw); }},

      {"a raw file appended to while the last question is open: it stays, named, and no :OK", forGood, savedMonth,
       {{"idRemoveRaw", std::string(kStart) + "run " + kAppendLate + "\nyes\nyes\n",
         seq(operatorCheck(),
             monthChosen(),
             line("RUN\t" + escapeField(kAppendLate) + "\tok"),
             journaledBox(op(kRawOp, ": все готово!"), kLastChance, 0x124, "yes"),
             line(std::string("SHELL\tdelete\t0x100\t") + op(kRawOp, ":Март-2004")),
             plainBox("Подтверждение удаления группы файлов", kDelete3, 0x34, "yes"),
             journaledBox(kRawOp,
                          "Оставлены на месте, не удалены: 1\rDATA\\0403\\0403011A.CR1 — изменён после проверки",
                          0x30, "ok"))}},
       [](Station& s) { EXPECT_EQ(s.tree("c/STATION/DATA/0403"), V{"0403011A.CR1"}); }},

      {"archive attribute on an old file", forGood,
       [](Station& s) {
         savedMonth(s);
         // Neither content nor time is touched, so the attribute alone has to make the file count
         // as new. The "no" that follows ends the command before the last question.
         s.attributes("C:\\STATION\\DATA\\0403\\0403011A.CR1", plat::FILE_ATTRIBUTE_ARCHIVE);
       },
       {{"idRemoveRaw", std::string(kStart) + "no\n",
         seq(operatorCheck(),
             monthChosen(),
             line("MSG\tНовый файл 0403011A.CR1"),
             journaledBox(op(kRawOp, ": Есть свежие файлы!"), kMayBeLost, 0x124, "no"))}},
       [](Station& s) { EXPECT_EQ(s.tree("c/STATION/DATA/0403"), kAllRaw); }},

      {"a time stamp in the future; the operator goes on, into the trash", recycle,
       [](Station& s) {
         savedMonth(s);
         const std::string st = "C:\\STATION\\DATA\\0403\\0403011A.ST1";
         // Later than the save by years, so the file must be reported even though its content is
         // as saved.
         s.age(st, 2030, 1, 1);
         // Clears the archive attribute, leaving the time stamp as the one reason for the message.
         // The row above covers the attribute by itself.
         s.attributes(st, plat::FILE_ATTRIBUTE_NORMAL);
       },
       {{"idRemoveRaw", std::string(kStart) + "yes\nyes\nyes\n",
         seq(operatorCheck(),
             monthChosen(),
             line("MSG\tНовый файл 0403011A.ST1"),
             journaledBox(op(kRawOp, ": Есть свежие файлы!"), kMayBeLost, 0x124, "yes"),
             journaledBox(op(kRawOp, ": все готово!"), kLastChance, 0x124, "yes"),
             line(std::string("SHELL\tdelete\t0x140\t") + op(kRawOp, ":Март-2004")),
             plainBox("Подтверждение удаления группы файлов", kTrash3, 0x24, "yes"),
             journalLine(op(kRawOp, ":OK")),
             journaledBox(kCaption, op(kRawOp, ":OK"), 0, "ok"))}},
       [](Station& s) {
         EXPECT_EQ(s.tree("c/STATION/DATA/0403"), V{});
         // With recycling on, a deletion that the operator confirms three times (fresh files, last
         // chance, shell) still leaves every file recoverable.
         EXPECT_EQ(s.trashed(), kAllRaw);
         // The trash has to remember where a file came from, not just its name.
         EXPECT_EQ(s.trashedFrom("0403011A.CR1"), s.host("c/STATION/DATA/0403/0403011A.CR1"));
       }},

      {"no marker: the warning, then the last question", forGood, [](Station& s) { rawFiles(s); },
       {{"idRemoveRaw", std::string(kStart) + "yes\nyes\nyes\n",
         seq(operatorCheck(),
             monthChosen(),
             journaledBox(op(kRawOp, ": Нет отметки об архивации!"), kMayBeLost, 0x124, "yes"),
             journaledBox(op(kRawOp, ": все готово!"), kLastChance, 0x124, "yes"),
             line(std::string("SHELL\tdelete\t0x100\t") + op(kRawOp, ":Март-2004")),
             plainBox("Подтверждение удаления группы файлов", kDelete3, 0x34, "yes"),
             journalLine(op(kRawOp, ":OK")),
             journaledBox(kCaption, op(kRawOp, ":OK"), 0, "ok"))}},
       [](Station& s) { EXPECT_EQ(s.tree("c/STATION/DATA/0403"), V{}); }},

      {"no marker, refused: nothing goes", forGood, [](Station& s) { rawFiles(s); },
       {{"idRemoveRaw", std::string(kStart) + "no\n",
         seq(operatorCheck(), monthChosen(),
             journaledBox(op(kRawOp, ": Нет отметки об архивации!"), kMayBeLost, 0x124, "no"))}},
       [](Station& s) { EXPECT_EQ(s.tree("c/STATION/DATA/0403"), kAllRaw); }},

      {"raw data already gone: the not-found box, then :OK", forGood, [](Station& s) { s.marker("RAW.BKM"); },
       {{"idRemoveRaw", kStart,
         seq(operatorCheck(),
             monthChosen(),
             journaledBox(kCaption, op(kRawOp, ":Файл(ы) не найден(ы)"), 0x10, "ok"),
             journaledBox(kCaption, op(kRawOp, ":OK"), 0, "ok"))}},
       nullptr},

      {"refused in the shell's own question: nothing goes, the error box", forGood, savedMonth,
       {{"idRemoveRaw", std::string(kStart) + "yes\nno\n",
         seq(operatorCheck(),
             monthChosen(),
             journaledBox(op(kRawOp, ": все готово!"), kLastChance, 0x124, "yes"),
             line(std::string("SHELL\tdelete\t0x100\t") + op(kRawOp, ":Март-2004")),
             plainBox("Подтверждение удаления группы файлов", kDelete3, 0x34, "no"),
             journaledBox(kCaption, op(kRawOp, ":Ошибка удаления файла(ов)"), 0x10, "ok"))}},
       [](Station& s) { EXPECT_EQ(s.tree("c/STATION/DATA/0403"), kAllRaw); }},

      {"cancelled in the progress window: nothing goes, nothing in the trash", recycle, savedMonth,
       {{"idRemoveRaw", std::string(kStart) + "yes\nyes\n",
         seq(lastChanceThenShell(kRawOp, "0x140", kTrash3),
             journaledBox(kCaption, op(kRawOp, ":Ошибка удаления файла(ов)"), 0x10, "ok")),
         3}},
       [](Station& s) {
         // Both questions were answered "yes", so it is the cancel that keeps the files. It must
         // undo the whole group: no file missing here and, below, none in the trash.
         EXPECT_EQ(s.tree("c/STATION/DATA/0403"), kAllRaw);
         EXPECT_EQ(s.trashed(), V{});
       }},

      {"Файлы ПО ВЕРГА: results refused at the last question, raw data follows, no final box", forGood,
       savedResultsAndRaw,
       {{"idRemoveFiles", std::string(kStart) + "no\nyes\nyes\n",
         seq(operatorCheck(),
             monthChosen(),
             journaledBox(op(kResultOp, ": все готово!"), kLastChance, 0x124, "no"),
             journaledBox(op(kRawOp, ": все готово!"), kLastChance, 0x124, "yes"),
             line(std::string("SHELL\tdelete\t0x100\t") + op(kRawOp, ":Март-2004")),
             plainBox("Подтверждение удаления группы файлов", kDelete3, 0x34, "yes"),
             journalLine(op(kRawOp, ":OK")))}},
       [](Station& s) {
         // The "no" holds for the results alone, and the raw data still gets its own question. As
         // one group was refused, the dialog ends with the journal line for the raw data and has
         // no box for the command as a whole.
         EXPECT_EQ(s.tree("c/STATION/RESULT/0403"), V{"0403011A.RE1"});
         EXPECT_EQ(s.tree("c/STATION/DATA/0403"), V{});
       }},

      {"a folder named like a result file: named as new, and refusing keeps it whole", forGood,
       [](Station& s) {
         savedResultsAndRaw(s);
         // The name fits the pattern for result files, but it is a folder. Deleting it by that
         // pattern would take the note inside as well, so it has to be announced like a new file.
         s.write("c/STATION/RESULT/0403/0403999F.RE1/inner.txt", "a note kept nowhere else");
       },
       {{"idRemoveFiles", std::string(kStart) + "no\nno\n",
         seq(operatorCheck(),
             monthChosen(),
             line("MSG\tНовый файл 0403999F.RE1"),
             journaledBox(op(kResultOp, ": Есть свежие файлы!"), kMayBeLost, 0x124, "no"),
             journaledBox(op(kRawOp, ": все готово!"), kLastChance, 0x124, "no"))}},
       [](Station& s) {
         // tree() goes into subfolders and lists folders as well as files. The extra parentheses
         // are needed because the macro would otherwise split the braces at their commas.
         EXPECT_EQ(s.tree("c/STATION/RESULT/0403"), (V{"0403011A.RE1", "0403999F.RE1", "0403999F.RE1/inner.txt"}));
         EXPECT_EQ(s.tree("c/STATION/DATA/0403"), kAllRaw);
       }},

      {"a result file rewritten after the save with its size and time kept: named as new", forGood,
       [](Station& s) {
         savedResultsAndRaw(s);
         // New content under the old name, with the marker already in place from
         // savedResultsAndRaw().
         s.write("c/STATION/RESULT/0403/0403011A.RE1", "DATA");
         // Has to come after the write, which would set a new time. With the old date back, the
         // content is what must reveal the change.
         s.age("C:\\STATION\\RESULT\\0403\\0403011A.RE1", 2004, 3, 10);
       },
       {{"idRemoveFiles", std::string(kStart) + "no\nno\n",
         seq(operatorCheck(),
             monthChosen(),
             line("MSG\tНовый файл 0403011A.RE1"),
             journaledBox(op(kResultOp, ": Есть свежие файлы!"), kMayBeLost, 0x124, "no"),
             journaledBox(op(kRawOp, ": все готово!"), kLastChance, 0x124, "no"))}},
       [](Station& s) { EXPECT_EQ(s.tree("c/STATION/RESULT/0403"), V{"0403011A.RE1"}); }},

      {"Файлы ПО ВЕРГА: only .RE? files, both groups deleted, the final box", forGood,
       savedResultsAndRaw,
       {{"idRemoveFiles", std::string(kStart) + "yes\nyes\nyes\nyes\n",
         seq(operatorCheck(),
             monthChosen(),
             journaledBox(op(kResultOp, ": все готово!"), kLastChance, 0x124, "yes"),
             line(std::string("SHELL\tdelete\t0x100\t") + op(kResultOp, ":Март-2004")),
             plainBox("Подтверждение удаления файла", "Вы действительно хотите удалить \"0403011A.RE1\"?", 0x34, "yes"),
             journalLine(op(kResultOp, ":OK")),
             journaledBox(op(kRawOp, ": все готово!"), kLastChance, 0x124, "yes"),
             line(std::string("SHELL\tdelete\t0x100\t") + op(kRawOp, ":Март-2004")),
             plainBox("Подтверждение удаления группы файлов", kDelete3, 0x34, "yes"),
             journalLine(op(kRawOp, ":OK")),
             journaledBox(kCaption, "Удаление файлов ПО ВЕРГА:OK", 0, "ok"))}},
       [](Station& s) {
         // Four answers of "yes" lead here, two for each group: its last question, then the
         // shell's. Inside this command a group that succeeds gets just a journal line, and the
         // one ":OK" box comes when both are done.
         EXPECT_EQ(s.tree("c/STATION/RESULT/0403"), V{});
         EXPECT_EQ(s.tree("c/STATION/DATA/0403"), V{});
       }},
  }, GetParam());
}

// Runs the whole table once for each way from scenarioWays(), with the way's name in the name of
// the test.
INSTANTIATE_TEST_SUITE_P(Ways, GuardedDeletion, testing::ValuesIn(scenarioWays()), wayName);

// A file with the given number of data bytes after a fixed start of 17: 15 letters of header, a
// line feed and a zero byte. recordFile(0) is thus the "empty" file that the listing shows as
// "(17)", and recordFile(100) has 117 bytes.
std::string recordFile(size_t bytes) {
  std::string data = "HEADER-15-BYTES";
  data += '\x0A';
  // Added as a single character, because a zero byte inside a string literal would end the text
  // there.
  data += '\0';
  return data + std::string(bytes, 'r');
}

class OtherCleanups : public ScenarioTable {};

// These commands are guarded to different degrees, and the answers show it: removing notes or
// folders starts with the operator check, clearing empty files asks for just the month, and
// clearing the training folders asks for neither.
TEST_P(OtherCleanups, Scenarios) {
  Settings forGood;
  Settings recycle;
  recycle.recycle = true;
  // With removeAll off, the folder command is expected to deal with the raw-data folder alone, so
  // its rows have no lines about the results folder.
  Settings rawOnlyRecycle;
  rawOnlyRecycle.removeAll = false;
  rawOnlyRecycle.recycle = true;
  const std::string empties = "Удаление \"пустышек\"";

  // Makes 0403010A.TL1 to 0403070A.TL1, all without data, and one .CR1 with data that has to
  // survive. That is eight files, the number the row with the refusal expects to find again.
  auto sevenEmpty = [](Station& s) {
    for (int i = 1; i <= 7; ++i) s.put("DATA\\0403\\04030" + std::to_string(i) + "0A.TL1", recordFile(0));
    s.put("DATA\\0403\\0403010A.CR1", recordFile(100));
  };
  // Five names with their sizes, separated by tabs, then "..." for the rest. The list is therefore
  // shorter than the group: the shell's question in the same row speaks of 6 files.
  const std::string listing =
      "0403010A.TL1(17)\t0403020A.TL1(17)\t0403030A.TL1(17)\t0403040A.TL1(17)\t0403050A.TL1(17)\t...";

  runScenarios({
      {"empty files: six of seven go for good, the recycle setting notwithstanding", recycle, sevenEmpty,
       {{"idClearEmpty", "month 2004-03\nok\nyes\nyes\n",
         seq(monthChosen(),
             journaledBox(empties, listing, 0x141, "ok"),
             plainBox(empties + ": все готово!", kLastChance, 0x124, "yes"),
             line("SHELL\tdelete\t0x100\t" + empties + ":Март-2004"),
             plainBox("Подтверждение удаления группы файлов", "Вы действительно хотите удалить эти объекты (6 шт.)?",
                      0x34, "yes"),
             journaledBox(kCaption, empties + ":OK", 0, "ok"))}},
       [](Station& s) {
         // The seventh empty file stays along with the one that has data; the expected dialog and
         // this list both hold the command to six.
         EXPECT_EQ(s.tree("c/STATION/DATA/0403"), (V{"0403010A.CR1", "0403070A.TL1"}));
         // Recycling is on in this row, yet the flags are 0x100 and the trash stays empty: this
         // command does not follow the setting.
         EXPECT_EQ(s.trashed(), V{});
       }},

      {"empty files: declined at the last chance, which is not journaled", forGood, sevenEmpty,
       {{"idClearEmpty", "month 2004-03\nok\nno\n",
         seq(monthChosen(), journaledBox(empties, listing, 0x141, "ok"),
             plainBox(empties + ": все готово!", kLastChance, 0x124, "no"))}},
       [](Station& s) { EXPECT_EQ(s.tree("c/STATION/DATA/0403").size(), 8u); }},

      {"empty files: no month folder", forGood,
       [](Station& s) { std::filesystem::remove_all(s.host("c/STATION/DATA/0403")); },
       {{"idClearEmpty", "month 2004-03\n",
         seq(monthChosen(), journaledBox(kCaption, empties + ": Папка не найдена", 0x10, "ok"))}},
       nullptr},

      {"training folders emptied with their subfolders, nothing journaled", recycle,
       [](Station& s) {
         s.put("SIMUL\\RESULT\\0403011A.RE1");
         // The shell's question counts 2 objects: the result file, and SUB as one object with the
         // file inside it.
         s.put("SIMUL\\DATA\\SUB\\0403011A.ST1");
       },
       {{"idClearSimul", "yes\n",
         seq(line("CAPTION\tАрхивация:Удаление результатов тренировки"),
             line("SHELL\tdelete\t0x100\tУдаление результатов тренировки"),
             plainBox("Подтверждение удаления группы файлов", "Вы действительно хотите удалить эти объекты (2 шт.)?",
                      0x34, "yes"),
             line("MSG\tУдаление результатов тренировки:OK"))}},
       [](Station& s) {
         // The two training folders themselves must survive; SUB and the files go.
         EXPECT_EQ(s.tree("c/STATION/SIMUL"), (V{"DATA", "RESULT"}));
         EXPECT_EQ(s.trashed(), V{});
       }},

      {"notes into the trash; notes elsewhere stay", recycle,
       [](Station& s) {
         s.put("RESULT\\0403\\0403011A.CMT");
         s.put("RESULT\\0403\\0403021A.CMT");
         // A note in the same folder but of February. It must stay, as must the March note under
         // DATA in the next line, so the shell's question speaks of 2 files out of the four.
         s.put("RESULT\\0403\\0402011A.CMT");
         s.put("DATA\\0403\\0403011A.CMT");
       },
       {{"idRemoveComments", std::string(kStart) + "yes\nyes\n",
         seq(operatorCheck(),
             monthChosen(),
             journaledBox("Удаление комментариев: все готово!", kLastChance, 0x124, "yes"),
             line("SHELL\tdelete\t0x140\tУдаление комментариев:Март-2004"),
             plainBox("Подтверждение удаления группы файлов",
                      "Вы действительно хотите отправить эти объекты (2 шт.) в корзину?", 0x24, "yes"),
             journaledBox(kCaption, "Удаление комментариев:OK", 0, "ok"))}},
       [](Station& s) {
         // Just the two March notes from the results folder; the lines below check the original
         // path of one and that the other two notes were left alone.
         EXPECT_EQ(s.trashed(), (V{"0403011A.CMT", "0403021A.CMT"}));
         EXPECT_EQ(s.trashedFrom("0403021A.CMT"), s.host("c/STATION/RESULT/0403/0403021A.CMT"));
         EXPECT_EQ(s.tree("c/STATION/RESULT/0403"), V{"0402011A.CMT"});
         EXPECT_EQ(s.tree("c/STATION/DATA/0403"), V{"0403011A.CMT"});
       }},

      {"notes: No at the last question", forGood, [](Station& s) { s.put("RESULT\\0403\\0403011A.CMT"); },
       {{"idRemoveComments", std::string(kStart) + "no\n",
         seq(operatorCheck(), monthChosen(),
             journaledBox("Удаление комментариев: все готово!", kLastChance, 0x124, "no"))}},
       [](Station& s) { EXPECT_EQ(s.tree("c/STATION/RESULT/0403"), V{"0403011A.CMT"}); }},

      {"month folders: results folder with leftovers goes, raw folder with the month's files stays", forGood,
       [](Station& s) {
         // Six bytes, the "6 Б" in the warning about files still in the folder.
         s.put("RESULT\\0403\\README.TXT", "readme");
         // The warning lists files and does not mention this folder, which nevertheless goes with
         // its parent.
         s.make("c/STATION/RESULT/0403/SUB");
         // A file of the chosen month blocks its folder outright: a box says so, and no question
         // follows that could be answered "yes".
         s.put("DATA\\0403\\0403011A.ST1");
       },
       {{"idRemovePaths", std::string(kStart) + "ok\nyes\nyes\n",
         seq(operatorCheck(),
             monthChosen(),
             journaledBox("Удаление папки результатов обработки:В папке еще остались файлы!",
                          "README.TXT <10-03-04 12:00:00> 6 Б \r", 0x131, "ok"),
             journaledBox("Удаление папки результатов обработки: все готово!",
                          "Последний шанс отказаться!\rВы УВЕРЕНЫ, что хотите удалить папку?", 0x124, "yes"),
             line("SHELL\tdelete\t0x100\tУдаление папки результатов обработки200403"),
             plainBox("Подтверждение удаления папки",
                      "Вы действительно хотите удалить папку \"0403\" и все ее содержимое?", 0x34, "yes"),
             journaledBox(kCaption, "Удаление папки результатов обработки:OK", 0, "ok"),
             journaledBox(kCaption, "Удаление папки \"сырых\" данных:В папке есть файлы ПО ВЕРГА!", 0x10, "ok"))}},
       [](Station& s) {
         // The results folder is gone itself, not merely emptied. The refusal for the raw folder
         // comes later and does not bring it back.
         EXPECT_EQ(s.tree("c/STATION/RESULT"), V{});
         EXPECT_EQ(s.tree("c/STATION/DATA"), (V{"0403", "0403/0403011A.ST1"}));
       }},

      {"month folders: a subfolder named like the month's files does not hide them", rawOnlyRecycle,
       [](Station& s) {
         // Its name fits the month's files and sorts before the real one. A search that stopped at
         // this first match and saw a folder would miss the file and let the deletion go ahead.
         s.make("c/STATION/DATA/0403/0403000A.ST1");
         s.put("DATA\\0403\\0403011A.ST1");
       },
       {{"idRemovePaths", kStart,
         seq(operatorCheck(),
             monthChosen(),
             journaledBox(kCaption, "Удаление папки \"сырых\" данных:В папке есть файлы ПО ВЕРГА!", 0x10, "ok"))}},
       [](Station& s) { EXPECT_EQ(s.tree("c/STATION/DATA/0403"), (V{"0403000A.ST1", "0403011A.ST1"})); }},

      {"month folders, RemoveAll off: the raw folder with another month's file into the trash", rawOnlyRecycle,
       [](Station& s) {
         // Four bytes, shown as "4 Б" in the warning. A file of another month does not block the
         // folder as one of the chosen month would; the operator is warned and may go on.
         s.put("DATA\\0403\\0402011A.ST1", "feb!");
         s.put("DATA\\0403\\SUB\\X.TXT");
       },
       {{"idRemovePaths", std::string(kStart) + "ok\nyes\nyes\n",
         seq(operatorCheck(),
             monthChosen(),
             journaledBox("Удаление папки \"сырых\" данных:В папке еще остались файлы!",
                          "0402011A.ST1 <10-03-04 12:00:00> 4 Б \r", 0x131, "ok"),
             journaledBox("Удаление папки \"сырых\" данных: все готово!",
                          "Последний шанс отказаться!\rВы УВЕРЕНЫ, что хотите удалить папку?", 0x124, "yes"),
             line("SHELL\tdelete\t0x140\tУдаление папки \"сырых\" данных200403"),
             plainBox("Подтверждение удаления папки",
                      "Вы действительно хотите отправить папку \"0403\" и все ее содержимое в корзину?", 0x24, "yes"),
             journaledBox(kCaption, "Удаление папки \"сырых\" данных:OK", 0, "ok"))}},
       [](Station& s) {
         EXPECT_EQ(s.tree("c/STATION/DATA"), V{});
         // The folder goes into the trash as one entry with everything in it, not file by file,
         // and its original path is kept for the whole.
         EXPECT_EQ(s.trashed(), V{"0403"});
         EXPECT_EQ(s.trashedFrom("0403"), s.host("c/STATION/DATA/0403"));
       }},
  }, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Ways, OtherCleanups, testing::ValuesIn(scenarioWays()), wayName);

}  // namespace
}  // namespace scenarios
