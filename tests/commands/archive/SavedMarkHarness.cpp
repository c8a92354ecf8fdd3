/*
 * Builds a station whose saved marks can be checked against the copies that really exist. The
 * constructor sets up the station and, on POSIX, its drives; run() then passes a command to the
 * chosen way and at once compares marks with copies. The queries share one description of the
 * places to search, and two free functions answer boxes and read the dialog.
 */
#include "SavedMarkHarness.h"

#include <gtest/gtest.h>

#include "platform/BoxButtons.h"
#include "platform/Ports.h"
#include "platform/WinTypes.h"
#include "support/TempDir.h"
#ifndef _WIN32
#include "support/DriveTable.h"
#include "support/Succeeded.h"
#endif

namespace scenarios {

Settings savedMarkSettings() {
  Settings settings;
  settings.askRaw = false;
  // The two folders named here are also listed in places(); change them together, or the check
  // looks for archives where none are made.
  settings.archiving =
      "Архивация=1\nПромежуточный=C:\\STATION\\ARCHIVE\\\nПуть=C:\\ZIP\\\nОчистка=0\nСырые=1\n"
      "Запрос сырых=1\nСырые отдельно=0\n";
  return settings;
}

MarkedStation::MarkedStation(Way runWay, const Settings& settings) : station(settings.ini()), way(std::move(runWay)) {
#ifndef _WIN32
  // The POSIX drive table: the station's C: and A:, and Z: the host's root.
  const std::filesystem::path root = station.tmp.path();
  EXPECT_TRUE(testing_support::succeeded(
      testing_support::DriveTable().fixed('C', root / "c").removable('A', root / "a").fixed('Z', "/").install()));
#endif
}

// Only the start of the text is compared, so the warning is recognised whatever follows it.
int refuseOnlyWarnings(const std::string& text, unsigned flags) {
  if (text.rfind("Данные могут быть потеряны", 0) == 0) return plat::IDNO;
  return plat::boxButtons(flags).front();  // OK or Yes: the answer that goes on
}

testing_support::SavedPlaces MarkedStation::places() const {
  const auto at = [this](const char* relativeHost) { return testing_support::pathOfUtf8(station.host(relativeHost)); };
  return {at("c/STATION"), "C:\\STATION\\", {at("a"), at("c/ZIP")}, {at("c/STATION/ARCHIVE"), at("c/ZIP")}};
}

// A broken rule is recorded without stopping the test, and the dialog is still returned.
std::string MarkedStation::run(const std::string& command, const std::string& answers) {
  const std::string dialog = way.run(station, Step{command, answers, {}});
  EXPECT_EQ(markedWithoutCopy(), std::vector<std::string>{}) << "after " << command << ":\n" << dialog;
  return dialog;
}

std::vector<std::string> MarkedStation::markedWithoutCopy() const { return filesWithoutCopy(places(), true); }

std::vector<std::string> MarkedStation::withoutCopy() const { return filesWithoutCopy(places(), false); }

// Accepts either separator: "DATA/0403/X.ST1" is looked up as "C:\STATION\DATA\0403\X.ST1".
bool MarkedStation::marked(const std::string& relative) const {
  std::string windows = "C:\\STATION\\" + relative;
  for (auto& c : windows)
    if (c == '/') c = '\\';
  return plat::fs().savedMarkHolds(windows);
}

std::filesystem::path MarkedStation::hostOf(const std::string& relative) const {
  return testing_support::pathOfUtf8(station.host("c/STATION/" + relative));
}

// The notice may stand anywhere in a line. With several, the test fails and the last one is
// returned.
std::string unsavedNotice(const std::string& dialog) {
  std::string found;
  for (const auto& line : testing_support::linesOf(dialog)) {
    if (line.find("Не сохранены файлы: ") == std::string::npos) continue;
    EXPECT_TRUE(found.empty()) << "a second notice: " << line;
    found = line;
  }
  return found;
}

}  // namespace scenarios
