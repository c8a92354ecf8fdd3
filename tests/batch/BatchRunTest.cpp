// talvero-batch run as the operator's scripts run it: a generated station,
// the program folder as working folder, answers on standard input or in a
// file, the dialog lines on standard output and the exit status.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>

#include "support/DriveTable.h"
#include "support/Subprocess.h"
#include "app/Version.h"
#include "platform/CodePage.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using testing_support::linesOf;
using testing_support::ProcessResult;
using testing_support::programPath;
using testing_support::runProcess;
using Lines = std::vector<std::string>;

namespace {

const std::string kConfirmBox =
    "BOX\tПодтверждение операции\tПроцедура описана в руководстве\t0x131\t";
const std::string kInput =
    "INPUT\tПодтверждение операции\tПроцедура описана в руководстве\t*****\t";

class BatchRun : public ::testing::Test {
 protected:
  void SetUp() override {
    station_ = tmp_.path() / "station";
    testing_support::ProcessRequest make;
    make.argv = {programPath("talvero-make-station"), station_.string(), "--months", "1",
                 "--last-month", "2004-03"};
    const ProcessResult made = runProcess(make);
    ASSERT_EQ(made.status, 0) << made.err;
  }

  fs::path config() const { return station_ / "config"; }
  fs::path programFolder() const { return station_ / "root/STATION/BACKUP"; }
  fs::path stationRoot() const { return station_ / "root/STATION"; }

  // Runs talvero-batch in the program folder with the station's
  // configuration and `answers` on standard input (`--answers -`).
  ProcessResult batch(const std::vector<std::string>& args, const std::string& answers = "",
                      bool answersOnStdin = true) {
    std::vector<std::string> argv = {programPath("talvero-batch"), "--config-dir", config().string()};
    if (answersOnStdin) {
      argv.push_back("--answers");
      argv.push_back("-");
    }
    argv.insert(argv.end(), args.begin(), args.end());
    return run(argv, answers);
  }

  ProcessResult run(const std::vector<std::string>& argv, const std::string& input = "",
                    std::vector<std::pair<std::string, std::string>> env = {}) {
    testing_support::ProcessRequest request;
    request.argv = argv;
    request.workingDir = programFolder();
    request.env = std::move(env);
    // Never the configuration of whoever runs the tests.
    request.env.push_back({"XDG_CONFIG_HOME", (tmp_.path() / "no-xdg").string()});
    request.env.push_back({"HOME", (tmp_.path() / "no-home").string()});
    request.unsetEnv = {"TALVERO_CONFIG_DIR"};
    request.input = input;
    return runProcess(request);
  }

  testing_support::TempDir tmp_;
  fs::path station_;
};

TEST_F(BatchRun, WithoutStationFileTheStartUpRefusesToWork) {
  fs::remove(config() / "AE_STN.INI");
  const auto r = batch({"start"}, "ok\ntext 27612\n");
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_EQ(linesOf(r.out), (Lines{"CAPTION\tАрхивация", "MSG\tСтанция\\t0",
                                   "MSG\tФайл AE_STN.INI не найден в папке настроек: ожидался раздел [STATION] "
                                   "с ключом INDEX=индекс станции (от 20000 до 39999).",
                                   "MSG\tПрограмма не подготовлена к эксплуатации!"}));
}

TEST_F(BatchRun, TheStationIndexPassesTheOperatorCheck) {
  // From a file this time, with comments and blank lines.
  const auto answers = tmp_.write("start.answers", "# operator check\nok\n\ntext 27612\n");
  const auto r = run({programPath("talvero-batch"), "--config-dir", config().string(),
                      "--answers", answers.string(), "start"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(linesOf(r.out), (Lines{"CAPTION\tАрхивация", kConfirmBox + "ok", kInput + "27612"}));
}

TEST_F(BatchRun, TheConfigurationFolderMayComeFromTheEnvironment) {
  const auto r = run({programPath("talvero-batch"), "--answers", "-", "start"}, "ok\ntext 27612\n",
                     {{"TALVERO_CONFIG_DIR", config().string()}});
  EXPECT_EQ(r.status, 0) << r.out << r.err;
}

TEST_F(BatchRun, AWrongOrRefusedIndexBeepsAndEndsTheProgram) {
  struct Case {
    std::string answers;
    Lines tail;
  };
  const Case cases[] = {
      {"ok\ntext 027612\n", {kInput + "027612", "BEEP"}},
      {"ok\ntext 27612 \n", {kInput + "27612 ", "BEEP"}},
      {"ok\nok\n", {kInput + "*****", "BEEP"}},  // the initial value left as it was
      {"ok\ncancel\n", {kInput + "<cancel>", "BEEP"}},
      {"cancel\n", {kConfirmBox + "cancel", "BEEP"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answers);
    const auto r = batch({"start"}, c.answers);
    EXPECT_EQ(r.status, 1);
    const auto lines = linesOf(r.out);
    ASSERT_GE(lines.size(), c.tail.size());
    EXPECT_EQ(Lines(lines.end() - c.tail.size(), lines.end()), c.tail);
  }
}

TEST_F(BatchRun, AMissingAnswerIsRefusedAndReported) {
  struct Case {
    std::string answers;
    Lines lines;
  };
  const Case cases[] = {
      {"", {"CAPTION\tАрхивация", kConfirmBox + "cancel", "NOANSWER", "BEEP"}},
      {"ok\n", {"CAPTION\tАрхивация", kConfirmBox + "ok", kInput + "<cancel>", "NOANSWER", "BEEP"}},
      {"yes\ntext 27612\n",
       {"CAPTION\tАрхивация", kConfirmBox + "cancel",
        "BADANSWER\t1\tyes\tthe box offers other buttons", "BEEP"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answers);
    const auto r = batch({"start"}, c.answers);
    EXPECT_EQ(r.status, 4);
    EXPECT_EQ(linesOf(r.out), c.lines);
  }
  // Without --answers no answer is read at all, even with input waiting.
  const auto r = batch({"start"}, "ok\ntext 27612\n", /*answersOnStdin=*/false);
  EXPECT_EQ(r.status, 4);
  EXPECT_EQ(linesOf(r.out).back(), "BEEP");
}

TEST_F(BatchRun, AMenuItemHiddenBySettingsIsNotRun) {
  // The sample settings allow raw data but not every deletion.
  const auto r = batch({"idRemoveFiles"}, "ok\ntext 27612\nmonth 2004-03\nyes\n");
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(linesOf(r.out).back(), kInput + "27612") << "nothing after the start-up";
  EXPECT_NE(r.err.find("idRemoveFiles"), std::string::npos);
}

TEST_F(BatchRun, UsageErrorsRunNothing) {
  const std::vector<Lines> cases = {
      {"idNothing"}, {"N1"} /* a submenu */, {}, {"--bogus", "start"}, {"start", "idBackUp"},
      {"--answers", (tmp_.path() / "missing.answers").string(), "start"}, {"--config-dir"},
  };
  for (const auto& args : cases) {
    SCOPED_TRACE(args.empty() ? "(no command)" : args.front());
    Lines argv = {programPath("talvero-batch")};
    argv.insert(argv.end(), args.begin(), args.end());
    const auto r = run(argv, "ok\ntext 27612\n");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err, "");
  }
  EXPECT_FALSE(fs::exists(stationRoot() / "ARCHIVE/2004")) << "nothing written";
}

TEST_F(BatchRun, HelpAndVersion) {
  const auto help = run({programPath("talvero-batch"), "--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("Usage: talvero-batch"), std::string::npos);
  const auto version = run({programPath("talvero-batch"), "--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_NE(version.out.find(talvero::kVersion), std::string::npos);
}

TEST_F(BatchRun, TextsAreEscaped) {
  // Start-up creates the missing intermediate archive folder and says so:
  // the backslashes of the path come out doubled.
  fs::remove_all(stationRoot() / "ARCHIVE");
  const auto r = batch({"start"}, "ok\ntext 27612\n");
  EXPECT_EQ(r.status, 0) << r.out;
  const auto lines = linesOf(r.out);
  EXPECT_NE(std::find(lines.begin(), lines.end(),
                      "MSG\tC:\\\\STATION\\\\ARCHIVE\\\\ успешно создана!"),
            lines.end())
      << r.out;
}

TEST_F(BatchRun, AStartUpErrorOfThePlatformEndsTheRun) {
  // The working folder lies on no drive of the table.
  testing_support::DriveTable().fixed('C', "../media").writeInto(config());
  const auto r = batch({"start"}, "ok\ntext 27612\n");
  EXPECT_EQ(r.status, 1);
  const auto lines = linesOf(r.out);
  ASSERT_EQ(lines.size(), 1u) << r.out;
  // In the interface's language, naming the folder.
  EXPECT_EQ(lines[0].rfind("ERROR\tТекущая папка " + programFolder().string() +
                               " не лежит ни на одном диске таблицы дисков",
                           0),
            0u)
      << lines[0];
}

TEST_F(BatchRun, MediumLinesChangeTheDisketteBeforeTheNextAnswer) {
  // Save March 2004 to a diskette that is changed just before the prompt to
  // insert it is answered: the results land on the second diskette.
  const fs::path disk2 = station_ / "media/disk2";
  const auto r = batch({"idBackUp"},
                       "ok\ntext 27612\nmonth 2004-03\n"
                       "medium A: " + disk2.string() + "\n"
                       "ok\n"   // insert the diskette
                       "no\n"); // no raw data this time
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_TRUE(fs::exists(disk2 / "RESULT/0403")) << r.out;
  EXPECT_TRUE(fs::is_empty(station_ / "media/disk1"));
}

// A command that could not save a file says so in its status, for the
// scripts that run it unattended; a link, which is no station data, left
// as it is, is no failure.
TEST_F(BatchRun, ACommandThatFailedInPartEndsWithStatusFive) {
  const fs::path month = stationRoot() / "RESULT/0403";
  struct Case {
    const char* what;
    std::function<void()> make;
    std::string notice;
    int status;
  };
  const std::vector<Case> cases = {
      {"a name Windows cannot hold", [&] { std::ofstream(month / "0403\t99Z.RE1") << "x"; },
       "Не сохранены файлы: 1 (0403\\t99Z.RE1): в имени есть знаки, недопустимые в именах Windows.", 5},
      {"a link to nothing", [&] { fs::create_symlink(month / "gone", month / "0403099Z.RE1"); },
       "Ссылки не сохраняются: 1 (0403099Z.RE1): ссылка ни на что не указывает.", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& entry : fs::directory_iterator(month))
      if (entry.path().filename().string().find("99Z") != std::string::npos) fs::remove(entry.path());
    c.make();
    for (const auto& entry : fs::directory_iterator(station_ / "media/disk1")) fs::remove_all(entry.path());
    const auto r = batch({"idBackUp"}, "ok\ntext 27612\nmonth 2004-03\nok\nno\n");
    EXPECT_EQ(r.status, c.status) << r.out << r.err;
    EXPECT_NE(r.out.find(c.notice), std::string::npos) << r.out;
    EXPECT_TRUE(fs::exists(station_ / "media/disk1/RESULT/0403")) << "the other files are saved";
  }
}

TEST_F(BatchRun, AMediumThatCannotChangeIsAScriptError) {
  const auto r = batch({"start"}, "medium C: /tmp\nok\ntext 27612\n");
  EXPECT_EQ(r.status, 4);
  const auto lines = linesOf(r.out);
  ASSERT_EQ(lines.size(), 4u) << r.out;
  EXPECT_EQ(lines[1], kConfirmBox + "cancel");
  EXPECT_EQ(lines[2].rfind("BADANSWER\t1\tmedium C: /tmp\tthe medium of C: cannot be changed", 0), 0u)
      << lines[2];
  EXPECT_EQ(lines[3], "BEEP");
}

}  // namespace

namespace {

size_t le16(const std::string& b, size_t at) { return size_t(uint8_t(b[at])) | size_t(uint8_t(b[at + 1])) << 8; }

uint32_t le32(const std::string& b, size_t at) {
  return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 | uint32_t(uint8_t(b[at + 2])) << 16 |
         uint32_t(uint8_t(b[at + 3])) << 24;
}

}  // namespace

// "Обновить" of a damaged archive: a central directory that understates one
// entry's compressed size (its local header intact: `unzip -t` passes and
// extracts it) made the update cut that entry short and report OK; data
// that no longer inflates to its CRC-32 (headers agreeing) was carried
// over. The first is refused before the engine writes, the second caught by
// the read-back of what it wrote, which puts the old archive back. Either
// way the entry is named, the archive stays byte for byte (the station
// comment that "Обновить" would write included), and the driver's status
// says the command failed.
TEST_F(BatchRun, AnUpdateOfADamagedArchiveFailsAndChangesNothing) {
  const std::string start = "ok\ntext 27612\nmonth 2004-03\n";
  const auto created = batch({"idBackupZip"}, start + "yes\nok\nok\n");
  ASSERT_EQ(created.status, 0) << created.out << created.err;
  const fs::path archive = stationRoot() / "ARCHIVE/2004/200403RES.ZIP";
  const std::string good = testing_support::readHostFile(archive);
  const size_t end = good.rfind(std::string("PK\x05\x06", 4));
  ASSERT_NE(end, std::string::npos);
  const size_t central = le32(good, end + 16);
  const std::string firstName = good.substr(central + 46, uint8_t(good[central + 28]));
  const uint32_t compressed = le32(good, central + 20);
  ASSERT_GT(compressed, 1u);
  // A new result file: the engine has something to write.
  std::ofstream(stationRoot() / "RESULT/0403/0403299A.RE1", std::ios::binary) << "a late result";

  struct Case {
    const char* what;
    std::function<void(std::string&)> damage;
    std::string error;
  };
  for (const Case& c :
       {Case{"central size understated",
             [&](std::string& b) {
               for (int i = 0; i < 4; ++i) b[central + 20 + i] = char((compressed - 1) >> (8 * i));
             },
             "ERROR\tАрхив \"C:\\\\STATION\\\\ARCHIVE\\\\2004\\\\200403RES.ZIP\" повреждён: запись \"" + firstName + "\""},
        Case{"data that no longer inflates to its CRC",
             [&](std::string& b) { b[30 + firstName.size() + compressed / 2] ^= 0x55; },
             "ERROR\tАрхив \"C:\\\\STATION\\\\ARCHIVE\\\\2004\\\\200403RES.ZIP\" после записи не прошёл проверку"},
        Case{"a second entry pointing at the first one's record",
             [&](std::string& b) {
               const size_t second = central + 46 + le16(b, central + 28) + le16(b, central + 30) + le16(b, central + 32);
               for (int i = 0; i < 4; ++i) b[second + 42 + i] = 0;
             },
             "ERROR\t\"C:\\\\STATION\\\\ARCHIVE\\\\2004\\\\200403RES.ZIP\"\\nповреждён: данные записи"}}) {
    SCOPED_TRACE(c.what);
    std::string bytes = good;
    c.damage(bytes);
    // Another station's comment: "Обновить" would write its own.
    const size_t index = bytes.find("27612", end);
    ASSERT_NE(index, std::string::npos);
    bytes[index] = '3';
    std::ofstream(archive, std::ios::binary) << bytes;

    const auto r = batch({"idUpdateZip"}, start);
    EXPECT_EQ(r.status, 5) << r.out << r.err;
    const auto lines = linesOf(r.out);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back().rfind(c.error, 0), 0u) << r.out;
    EXPECT_EQ(r.out.find("Обновление архива ZIP:OK"), std::string::npos) << r.out;
    EXPECT_EQ(testing_support::readHostFile(archive), bytes) << "the archive changed";
  }
}

// "Где хранится…" prints the register's tables, a line per table and row,
// and takes no answer for them; before anything was recorded it says that
// the register is empty.
TEST_F(BatchRun, WhereKeptPrintsTheRegistersTablesAsLines) {
  const std::string answers = "ok\ntext 27612\nmonth 2004-03\n";
  auto r = batch({"idWhereKept"}, answers);
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  auto lines = linesOf(r.out);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(),
            "BOX\tРеестр копий\tРеестр копий пуст: ни одна команда ещё не записала в него копий.\t0x40\tok");

  ASSERT_EQ(batch({"idBackUp"}, "ok\ntext 27612\nmonth 2004-03\nok\nno\n").status, 0);
  r = batch({"idWhereKept"}, answers);
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  lines = linesOf(r.out);
  const auto report = std::find(lines.begin(), lines.end(), "REPORT\tГде хранится: Март 2004");
  ASSERT_NE(report, lines.end()) << r.out;
  const Lines shown(report + 1, lines.end());
  ASSERT_EQ(shown.size(), 5u) << r.out;
  EXPECT_EQ(shown[0], "TABLE\tКопии\tНоситель\tПуть\tВид\tГруппа\tФайлов\tПодтверждена\tПроверена\tИтог проверки");
  EXPECT_EQ(shown[1].rfind("ROW\t", 0), 0u);
  EXPECT_NE(shown[1].find("\tA:\\\\RESULT\\\\0403\\\\\tпапка на диске\tрезультаты\t"), std::string::npos) << shown[1];
  EXPECT_TRUE(shown[1].ends_with("\t\tне проверялась")) << shown[1];
  EXPECT_EQ(shown[2], "TABLE\tУдаления\tУдалено\tКоманда\tГруппа\tФайлов\tБез подтверждённой копии");
  EXPECT_EQ(shown[3], "TABLE\tНосители\tНоситель\tКопий\tМесяцы\tПоследняя копия\tПроверен\tИтог проверки");
  EXPECT_NE(shown[4].find("\t1\t2004-03\t"), std::string::npos) << shown[4];

  // A register that cannot be had: the session says why, the command that
  // it has nothing to show.
  std::ofstream(stationRoot() / "BLOCKED") << "a file where the register's folder would be";
  std::ofstream(config() / "TALVERO.INI", std::ios::app | std::ios::binary)
      << *plat::utf8ToCp1251("[Реестр]\r\nФайл=C:\\STATION\\BLOCKED\\TALVERO.DB\r\n");
  r = batch({"idWhereKept"}, answers);
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  lines = linesOf(r.out);
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[lines.size() - 2].rfind("BOX\tРеестр копий\tРеестр копий недоступен: C:\\\\STATION\\\\BLOCKED", 0), 0u)
      << r.out;
  EXPECT_EQ(lines.back(),
            "BOX\tРеестр копий\tРеестр копий недоступен: где хранятся копии месяца, показать нельзя.\t0x30\tok");
}

namespace {

std::vector<std::string> fieldsOf(const std::string& line) {
  std::vector<std::string> fields;
  for (size_t at = 0;;) {
    const size_t tab = line.find('\t', at);
    fields.push_back(line.substr(at, tab - at));
    if (tab == std::string::npos) return fields;
    at = tab + 1;
  }
}

}  // namespace

// "Обзор месяца…" headless: the picture as lines, and the same picture as
// an HTML page (read back by Python's HTML parser: every cell with its
// state, copies and details as the lines give them) and as a PNG image.
TEST_F(BatchRun, MonthOverviewWritesTheSamePictureAsHtmlAndPng) {
  ASSERT_EQ(batch({"idBackUp"}, "ok\ntext 27612\nmonth 2004-03\nok\nno\n").status, 0);
  const fs::path html = tmp_.path() / "обзор <2004-03>.html", png = tmp_.path() / "overview.png";
  const auto r = batch({"--html", html.string(), "--png", png.string(), "idMonthOverview"},
                       "ok\ntext 27612\nmonth 2004-03\n");
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  const Lines lines = linesOf(r.out);
  std::vector<std::string> legend;
  Lines cells;
  size_t saved = 0, fresh = 0;
  for (const std::string& line : lines) {
    const auto f = fieldsOf(line);
    if (f[0] == "LEGEND") legend.push_back(f[1]);
    if (f[0] != "CELL") continue;
    ASSERT_EQ(f.size(), 6u) << line;
    saved += f[3] == "сохранён на диске" && f[4] == "1" && f[2].find("результаты") != std::string::npos;
    fresh += f[3] == "новый, не сохранён" && f[2].find("сырые данные") != std::string::npos;
    cells.push_back(f[1] + "\t" + f[3] + "\t" + f[4] + "\t" + f[5]);
  }
  EXPECT_NE(std::find(lines.begin(), lines.end(), "GRID\tОбзор месяца: Март 2004"), lines.end()) << r.out;
  // The results were saved to the diskette, the raw data was not.
  EXPECT_GT(saved, 40u);
  EXPECT_GT(fresh, 100u);

  std::error_code ec;
  std::vector<std::string> argv = fs::exists("/usr/bin/python3", ec) ? std::vector<std::string>{"/usr/bin/python3"}
                                                                     : std::vector<std::string>{"/usr/bin/env", "python3"};
  argv.push_back(std::string(TALVERO_SOURCE_DIR) + "/tests/support/grid_html.py");
  argv.push_back(html.string());
  const ProcessResult parsed = run(argv);
  ASSERT_EQ(parsed.status, 0) << parsed.err << parsed.out;
  Lines fromPage;
  for (const std::string& line : linesOf(parsed.out)) {
    const auto f = fieldsOf(line);
    if (f[0] == "TITLE") {
      EXPECT_EQ(f[1], "Обзор месяца: Март 2004");
    }
    if (f[0] != "CELL") continue;
    const size_t state = std::stoul(f[3]);
    ASSERT_LT(state, legend.size());
    fromPage.push_back(f[1] + "\t" + legend[state] + "\t" + f[4] + "\t" + f[5]);
  }
  EXPECT_EQ(fromPage, cells);

  const std::string image = testing_support::readHostFile(png);
  ASSERT_GT(image.size(), 100u);
  EXPECT_EQ(image.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
  EXPECT_EQ(image.substr(image.size() - 8, 4), "IEND");

  // A page that cannot be written fails the run, and says where.
  const auto failed = batch({"--html", (tmp_.path() / "no-such-folder" / "x.html").string(), "idMonthOverview"},
                            "ok\ntext 27612\nmonth 2004-03\n");
  EXPECT_EQ(failed.status, 5) << failed.out;
  EXPECT_NE(failed.out.find("ERROR\tcannot write "), std::string::npos);
}
