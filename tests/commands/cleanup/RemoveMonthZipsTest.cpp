// "Архив ZIP" of "Удалить" after the month's archives were made: saved
// archives ask only the last question; an archive written since its copy
// draws "Новый файл " and the warning. And the whole month's round: archive,
// delete the intermediate archives, delete the raw data, with nothing but
// the last questions asked.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "ArchiveScenarios.h"
#include "support/StationScenario.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using namespace archcmd;
using scenario::Station;
using scenario::ZipSettings;
using Lines = std::vector<std::string>;

namespace {

const std::string kOperator = "ok\ntext 27612\n";
const std::string kLastChance = "Последний шанс отказаться!\rВы УВЕРЕНЫ, что хотите удалить файл(ы)?";
const std::string kWarning = "Данные могут быть потеряны безвозвратно!\rВы УВЕРЕНЫ, что хотите их стереть?";

std::string opOf(bool results) { return results ? "Удаление архива результатов" : "Удаление архива \"сырых\""; }
std::string pathOf(bool results) {
  return std::string("C:\\STATION\\ARCHIVE\\2004\\200403") + (results ? "RES.ZIP" : "RAW.ZIP");
}
Expected lastQuestion(bool results, int answer = 6) {
  return journaledBox(opOf(results) + ": все готово!", kLastChance, 0x124, answer);
}

// Archives the month through the intermediate folder onto D:\ZIP\ (copies,
// the intermediate archives kept and marked as saved).
void archiveMonth(Station& st) {
  ZipSettings s;
  s.zipDir = "D:\\ZIP\\";
  st.configure(s);
  const auto r = st.run("idBackupZip", "month 2004-03\nyes\n");
  ASSERT_EQ(r.status, 0) << r.out;
  ASSERT_EQ(r.lines.back(), "BOX\t" + kCaption + "\tСоздание архива ZIP:OK\t0x0\tok");
}

TEST(RemoveMonthZips, AMonthArchivedThenItsArchivesThenItsRawDataDeleted) {
  testing_support::TempDir tmp;
  Station st(tmp);
  archiveMonth(st);

  std::string before = st.journal("200403");
  auto r = st.run("idZIPRemove", kOperator + "month 2004-03\nyes\nyes\nyes\nyes\n");
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  ExpectedRun steps = seq(operatorCheck(), begin());
  for (const bool results : {true, false})
    steps = seq(steps, journalLine(opOf(results) + "\t" + pathOf(results)), lastQuestion(results),
                deleted(results, true), journalLine(opOf(results) + ":OK"));
  steps = seq(steps, journaledBox(kCaption, "Удаление промежуточного архива:OK", 0x0));
  EXPECT_EQ(joined(r.lines), joined(dialogLines(steps)));
  expectJournal(st.journal("200403").substr(before.size()), journalLines(steps));
  EXPECT_EQ(scenario::filesBelow(st.root() / "ARCHIVE/2004"), (Lines{"200403.LOG", "200403RAW.BKM", "200403RES.BKM"}))
      << "the year folder stays";
  EXPECT_EQ(scenario::filesBelow(st.hard() / "ZIP/2004"), (Lines{"200403RAW.ZIP", "200403RES.ZIP"}));

  // The raw data was marked by the archiving: its deletion asks the last
  // question and the shell's, nothing more (a further question would find
  // no answer and end the run with status 4).
  r = st.run("idRemoveRaw", kOperator + "month 2004-03\nyes\nyes\n");
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  for (const auto& l : r.lines) {
    EXPECT_EQ(l.find("MSG"), std::string::npos) << l;
    EXPECT_EQ(l.find("Нет отметки"), std::string::npos) << l;
  }
  EXPECT_TRUE(scenario::filesBelow(st.root() / "DATA/0403").empty()) << r.out;
}

TEST(RemoveMonthZips, AnArchiveUpdatedAfterItsCopyDrawsTheWarning) {
  testing_support::TempDir tmp;
  Station st(tmp);
  archiveMonth(st);
  // A late sounding; the update puts it into the results archive, which
  // then carries the archive attribute again. The raw archive is unchanged.
  std::ofstream(st.root() / "RESULT/0403/0403312A.RE1") << "late result\r\n";
  ASSERT_EQ(st.run("idUpdateZip", "month 2004-03\nyes\n").status, 0);

  const std::string before = st.journal("200403");
  const auto r = st.run("idZIPRemove", kOperator + "month 2004-03\nno\nno\n");
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  const auto steps = seq(operatorCheck(), begin(), journalLine(opOf(true) + "\t" + pathOf(true)),
                         line("MSG\tНовый файл 200403RES.ZIP"),
                         journaledBox(opOf(true) + ": Нет отметки об архивации!", kWarning, 0x124, 7),
                         journalLine(opOf(false) + "\t" + pathOf(false)), lastQuestion(false, 7));
  EXPECT_EQ(joined(r.lines), joined(dialogLines(steps)));
  expectJournal(st.journal("200403").substr(before.size()), journalLines(steps));
  EXPECT_EQ(scenario::filesBelow(st.root() / "ARCHIVE/2004"),
            (Lines{"200403.LOG", "200403RAW.BKM", "200403RAW.ZIP", "200403RES.BKM", "200403RES.ZIP"}));
}

TEST(RemoveMonthZips, AMissingArchiveIsReportedAndTheOtherStillHandled) {
  testing_support::TempDir tmp;
  Station st(tmp);
  archiveMonth(st);
  fs::remove(st.root() / "ARCHIVE/2004/200403RES.ZIP");

  const std::string before = st.journal("200403");
  const auto r = st.run("idZIPRemove", kOperator + "month 2004-03\nyes\nyes\n");
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  const auto steps = seq(operatorCheck(), begin(), journalLine(opOf(true) + "\t" + pathOf(true)),
                         journaledBox(opOf(true), pathOf(true) + ":Файл(ы) не найден(ы)", 0x10),
                         journalLine(opOf(false) + "\t" + pathOf(false)), lastQuestion(false), deleted(false, true),
                         journalLine(opOf(false) + ":OK"));  // no summary box
  EXPECT_EQ(joined(r.lines), joined(dialogLines(steps)));
  expectJournal(st.journal("200403").substr(before.size()), journalLines(steps));
}

}  // namespace
