// "Архив ZIP" of "Удалить" after the month's archives were made: saved
// archives ask only the last question; an archive written since its copy
// draws "Новый файл " and the warning. And the whole month's round: archive,
// delete the intermediate archives, delete the raw data, with nothing but
// the last questions asked.

#include <gtest/gtest.h>

#include <filesystem>

#include "archive/ArchiveRows.h"

namespace scenarios {
namespace {

using V = std::vector<std::string>;
constexpr const char* kStart = "ok\ntext 27612\nmonth 2004-03\n";  // the operator check and the month
constexpr const char* kRawOp = "Удаление \"сырых\" данных";

std::string opOf(bool results) { return results ? "Удаление архива результатов" : "Удаление архива \"сырых\""; }
std::string pathOf(bool results) {
  return std::string("C:\\STATION\\ARCHIVE\\2004\\200403") + (results ? "RES.ZIP" : "RAW.ZIP");
}
Expected lastQuestion(bool results, ButtonAnswer answer = "yes") {
  return journaledBox(opOf(results) + ": все готово!", kLastChance, 0x124, answer);
}

// The month archived through the intermediate folder onto C:\ZIP\: the
// copies made, the intermediate archives kept and marked as saved.
ZipSettings toFixedFolder() {
  ZipSettings s;
  s.zipDir = "C:\\ZIP\\";
  return s;
}
Step archiveMonth() {
  const auto [r, w] = sampleMonthCounts();
  return {"idBackupZip", "month 2004-03\nyes\n",
          seq(monthChosen(), r6(r, r), w0(), w6(w, w), copied(true, "C:\\ZIP\\"), copied(false, "C:\\ZIP\\"), c1())};
}

void sampleMonth(Station& s) { s.sampleMonth(); }

class RemoveMonthZips : public ScenarioTable {};

TEST_P(RemoveMonthZips, Scenarios) {
  const auto [r, w] = sampleMonthCounts();
  ExpectedRun bothDeleted = seq(operatorCheck(), monthChosen());
  for (const bool results : {true, false})
    bothDeleted = seq(bothDeleted, journalLine(opOf(results) + "\t" + pathOf(results)), lastQuestion(results),
                      deleted(results, true), journalLine(opOf(results) + ":OK"));
  bothDeleted = seq(bothDeleted, journaledBox(kCaption, "Удаление промежуточного архива:OK", 0x0));

  runScenarios({
      {"a month archived, then its intermediate archives, then its raw data deleted: only the last questions",
       toFixedFolder().settings(), sampleMonth,
       {archiveMonth(),
        {"idZIPRemove", std::string(kStart) + "yes\nyes\nyes\nyes\n", bothDeleted, 0, nullptr, true},
        // The raw data was marked by the archiving: no warning, no "Новый файл ".
        {"idRemoveRaw", std::string(kStart) + "yes\nyes\n",
         seq(operatorCheck(), monthChosen(),
             journaledBox(std::string(kRawOp) + ": все готово!", kLastChance, 0x124, "yes"),
             line(std::string("SHELL\tdelete\t0x140\t") + kRawOp + ":Март-2004"),
             plainBox("Подтверждение удаления группы файлов",
                      "Вы действительно хотите отправить эти объекты (" + std::to_string(w) + " шт.) в корзину?",
                      0x24, "yes"),
             journalLine(std::string(kRawOp) + ":OK"),
             journaledBox(kCaption, std::string(kRawOp) + ":OK", 0, "ok")),
         0, nullptr, true}},
       [](Station& s) {
         EXPECT_EQ(s.tree("c/STATION/ARCHIVE/2004"), (V{"200403.LOG", "200403RAW.BKM", "200403RES.BKM"}))
             << "the year folder stays";
         EXPECT_EQ(s.tree("c/ZIP/2004"), (V{"200403RAW.ZIP", "200403RES.ZIP"}));
         EXPECT_EQ(s.tree("c/STATION/DATA/0403"), V{});
         EXPECT_EQ(s.trashed().size(), static_cast<size_t>(sampleMonthCounts().raw + 2));
       }},

      {"an archive updated after its copy draws the warning", toFixedFolder().settings(), sampleMonth,
       {archiveMonth(),
        // A late sounding: the update puts it into the results archive,
        // which carries the archive attribute again; the raw archive stays.
        {"idUpdateZip", "month 2004-03\nyes\n", seq(monthChosen(), r6(1, r + 1), w0(), w6(0, w), c1(true)), 0,
         [](Station& s) { s.put("RESULT\\0403\\0403312A.RE1", "late result\r\n"); }},
        {"idZIPRemove", std::string(kStart) + "no\nno\n",
         seq(operatorCheck(), monthChosen(), journalLine(opOf(true) + "\t" + pathOf(true)),
             line("MSG\tНовый файл 200403RES.ZIP"),
             journaledBox(opOf(true) + ": Нет отметки об архивации!", kMayBeLost, 0x124, "no"),
             journalLine(opOf(false) + "\t" + pathOf(false)), lastQuestion(false, "no")),
         0, nullptr, true}},
       [](Station& s) {
         EXPECT_EQ(s.tree("c/STATION/ARCHIVE/2004"),
                   (V{"200403.LOG", "200403RAW.BKM", "200403RAW.ZIP", "200403RES.BKM", "200403RES.ZIP"}));
         EXPECT_EQ(s.trashed(), V{});
       }},

      {"a missing archive is reported and the other still handled", toFixedFolder().settings(), sampleMonth,
       {archiveMonth(),
        {"idZIPRemove", std::string(kStart) + "yes\nyes\n",
         seq(operatorCheck(), monthChosen(), journalLine(opOf(true) + "\t" + pathOf(true)),
             journaledBox(opOf(true), pathOf(true) + ":Файл(ы) не найден(ы)", 0x10),
             journalLine(opOf(false) + "\t" + pathOf(false)), lastQuestion(false), deleted(false, true),
             journalLine(opOf(false) + ":OK")),  // no summary box
         0, [](Station& s) { std::filesystem::remove(s.host("c/STATION/ARCHIVE/2004/200403RES.ZIP")); }, true}},
       [](Station& s) {
         EXPECT_EQ(s.tree("c/STATION/ARCHIVE/2004"), (V{"200403.LOG", "200403RAW.BKM", "200403RES.BKM"}));
         EXPECT_EQ(s.trashed(), V{"200403RAW.ZIP"});
       }},
  }, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Ways, RemoveMonthZips, testing::ValuesIn(scenarioWays()), wayName);

}  // namespace
}  // namespace scenarios
