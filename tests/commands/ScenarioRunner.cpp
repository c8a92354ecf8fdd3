#include "ScenarioRunner.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>

#include "app/ProgramEntry.h"
#include "headless/AnswerScript.h"
#include "platform/CodePage.h"
#include "platform/DateTime.h"
#include "platform/Ports.h"

namespace scenarios {

namespace fsys = std::filesystem;

namespace {

constexpr const char* kIndex = "27612";

int32_t stamp(int year, int month, int day) {
  return plat::dateTimeToFileDate(plat::encodeDateTime({year, month, day, 12, 0, 0, 0}));
}

}  // namespace

std::string Settings::ini() const {
  auto flag = [](bool b) { return b ? "1" : "0"; };
  return std::string("[Сохранение]\nСохранение=1\nПуть=") + saveDir + "\nСырые=" + flag(saveRaw) +
         "\nЗапрос сырых=" + flag(askRaw) + "\nСырые отдельно=" + flag(rawSeparately) +
         "\n[Архивация]\n" + archiving + "[Удаление]\nВсе=" + flag(removeAll) + "\nСырые=1\nКорзина=" +
         flag(recycle) + "\n";
}

Station::Station(const std::string& settings) {
  tmp.write("config/AE_STN.INI", std::string("[STATION]\nINDEX=") + kIndex + "\n");
  tmp.write("config/TALVERO.INI", settings);
  tmp.make("c/STATION/RESULT/0403");
  tmp.make("c/STATION/DATA/0403");
}

std::string Station::put(const std::string& relative, const std::string& bytes) {
  std::string hostRelative = relative;
  for (auto& ch : hostRelative)
    if (ch == '\\') ch = '/';
  tmp.write("c/STATION/" + hostRelative, bytes);
  const std::string path = "C:\\STATION\\" + relative;
  age(path, 2004, 3, 10);
  return path;
}

void Station::age(const std::string& path, int year, int month, int day) {
  ASSERT_TRUE(plat::fs().setFileAge(path, stamp(year, month, day))) << path;
}

void Station::attributes(const std::string& path, uint32_t attr) {
  ASSERT_TRUE(plat::fs().setAttributes(path, attr)) << path;
}

std::string Station::saved(const std::string& relative, const std::string& bytes) {
  const std::string path = put(relative, bytes);
  const auto crc = ::crc32(0L, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size()));
  EXPECT_TRUE(plat::fs().markSaved(path, {static_cast<int64_t>(bytes.size()), static_cast<uint32_t>(crc)}))
      << path << ": " << plat::lastError().message;
  return path;
}

void Station::marker(const char* name) {
  const std::string path = put(std::string("ARCHIVE\\2004\\200403") + name, "");
  age(path, 2004, 4, 1);
  attributes(path, plat::FILE_ATTRIBUTE_READONLY | plat::FILE_ATTRIBUTE_HIDDEN | plat::FILE_ATTRIBUTE_SYSTEM);
}

bool Station::exists(const std::string& path) { return plat::fs().fileExists(path) || plat::fs().directoryExists(path); }

uint32_t Station::attributesOf(const std::string& path) { return plat::fs().getAttributes(path); }

std::vector<std::string> Station::tree(const std::string& relativeHost) const {
  std::vector<std::string> names;
  const fsys::path folder = tmp.path() / relativeHost;
  std::error_code ec;
  for (fsys::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    names.push_back(fsys::relative(it->path(), folder).string());
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<std::string> Station::trashed() const {
  std::vector<std::string> names;
  std::error_code ec;
  for (fsys::directory_iterator it(fsys::path(ports.trash()) / "files", ec), end; !ec && it != end; it.increment(ec))
    names.push_back(it->path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

std::string Station::trashInfo(const std::string& name) const {
  return testing_support::readHostFile(fsys::path(ports.trash()) / "info" / (name + ".trashinfo"));
}

std::string Station::host(const std::string& relativeHost) const { return (tmp.path() / relativeHost).string(); }

ExpectedRun monthChosen() {
  return {line("MONTH\t2004-03\t2004-03"), line(std::string("CAPTION\t") + kCaption),
          journalLine(" <05-04-04 14:03:27> ")};
}

std::string runCommand(Station& station, const std::string& command, const std::string& answers,
                       int cancelProgressAt) {
  // Start-up and first activation, as the headless driver runs them.
  // (Boxes answered by a chooser take no line of the script.)
  station.ports.answer(std::string(station.ports.boxesChosen() ? "" : "ok\n") + "text " + kIndex + "\n" + answers);
  auto window = CreateMainWindow();
  EXPECT_NE(window, nullptr);
  if (!window) return {};
  window->FormActivate();
  EXPECT_FALSE(window->IsClosed()) << station.ports.output();
  station.ports.take();
  station.ports.cancelProgressAt(cancelProgressAt);
  MenuItem* item = window->FindItem(command);
  EXPECT_NE(item, nullptr);
  EXPECT_TRUE(item && window->IsItemShown(command)) << command;
  if (!item || !window->IsItemShown(command)) return {};
  item->onClick();
  return station.ports.take();
}

void runScenarios(const std::vector<Scenario>& table) {
  for (const auto& scenario : table) {
    SCOPED_TRACE(scenario.name);
    Station station(scenario.settings.ini());
    if (scenario.prepare) scenario.prepare(station);
    std::vector<std::string> journal;
    for (size_t i = 0; i < scenario.steps.size(); ++i) {
      const Step& step = scenario.steps[i];
      SCOPED_TRACE("step " + std::to_string(i + 1) + ": " + step.command);
      if (step.before) step.before(station);
      const std::string dialog = runCommand(station, step.command, step.answers, step.cancelProgressAt);
      EXPECT_EQ(dialog, testing_support::joined(testing_support::dialogLines(step.expect)));
      EXPECT_FALSE(station.ports.answerMissing());
      const auto stepJournal = testing_support::journalLines(step.expect);
      journal.insert(journal.end(), stepJournal.begin(), stepJournal.end());
    }
    const auto expectedJournal = plat::utf8ToCp1251(testing_support::joined(journal, "\r\n"));
    ASSERT_TRUE(expectedJournal.has_value());
    EXPECT_EQ(testing_support::readHostFile(station.tmp.path() / "c/STATION/ARCHIVE/2004/200403.LOG"),
              *expectedJournal);
    if (scenario.check) scenario.check(station);
  }
}

}  // namespace scenarios
