/*
 * Drives the real programs over a generated station and reads the results from outside. Station
 * creates the folders with the generator, writes settings and a drive table into the configuration
 * folder, and starts a fresh batch process for each run(), so changes to either file count from
 * the next run. The free functions examine the archives with external tools and report an unsound
 * one as a test failure as well as in their result.
 */
#include "support/StationScenario.h"

#include <sys/wait.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <stdexcept>

#include "platform/Ports.h"
#include "platform/posix/PosixPlatform.h"
#include "support/DriveTable.h"
#include "support/Subprocess.h"

namespace fs = std::filesystem;

namespace scenario {

namespace {

const char* flag(bool on) { return on ? "1" : "0"; }

void writeText(const fs::path& file, const std::string& text) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << text;
  if (!out) throw std::runtime_error("cannot write " + file.string());
}

}  // namespace

// The generator comes first, so the drive table and settings written after it are the ones that
// stand. Its failure throws, with its error output in the message.
Station::Station(const testing_support::TempDir& tmp, const std::string& lastMonth)
    : dir_(tmp.path() / "station"), tmp_(tmp) {
  testing_support::ProcessRequest make;
  make.argv = {testing_support::programPath("talvero-make-station"), dir_.string(), "--months", "1",
               "--last-month", lastMonth};
  const testing_support::ProcessResult made = testing_support::runProcess(make);
  if (made.status != 0) throw std::runtime_error("talvero-make-station failed: " + made.err);
  fs::create_directories(hard());
  setDisketteCapacity(capacity_);
  configure(ZipSettings{});
}

// The folder is created on first use, so asking for a disk number is enough to have an empty
// diskette.
fs::path Station::disk(int n) const {
  const fs::path folder = dir_ / ("media/disk" + std::to_string(n));
  fs::create_directories(folder);
  return folder;
}

// Rewrites the whole file: a setting not given in `s` returns to the default of ZipSettings rather
// than keeping its last value.
void Station::configure(const ZipSettings& s) {
  // UTF-8 with its byte-order mark: read as such by the settings.
  std::string text = "\xEF\xBB\xBF";
  text +=
      "[Установки]\r\nПо годам=0\r\n"
      "[Сохранение]\r\nСохранение=1\r\nПуть=A:\\\r\n"
      "[Архивация]\r\nАрхивация=1\r\n";
  text += std::string("SPAN=") + flag(s.span) + "\r\n";
  text += "Промежуточный=" + s.intermediate + "\r\n";
  text += "Путь=" + s.zipDir + "\r\n";
  text += std::string("Очистка=") + flag(s.clean) + "\r\n";
  text += std::string("Сырые=") + flag(s.raw) + "\r\n";
  text += std::string("Запрос сырых=") + flag(s.askRaw) + "\r\n";
  text += std::string("Сырые отдельно=") + flag(s.rawSeparately) + "\r\n";
  // With no name given the key is left out altogether, not written with an empty value.
  if (!s.zipDll.empty()) text += "ZIPDLL=" + s.zipDll + "\r\n";
  text += std::string("[Удаление]\r\nВсе=1\r\nСырые=1\r\nКорзина=") + flag(s.recycle) + "\r\n";
  writeText(config() / "TALVERO.INI", text);
}

// Writes the complete table again with the new capacity for A:. Z: is the host's root, which gives
// any absolute host path a Windows name.
void Station::setDisketteCapacity(uint64_t bytes) {
  capacity_ = bytes;
  // Relative paths: from the configuration folder, as the generator writes them.
  testing_support::DriveTable()
      .fixed('C', "../root")
      .removable('A', "../media/disk1", bytes)
      .fixed('D', "../media/hard")
      .fixed('Z', "/")
      .writeInto(config());
}

RunResult Station::run(const std::string& command, const std::string& answers) {
  // The two leading lines answer the start-up's dialogs, so callers script only the dialogs of the
  // command itself.
  const fs::path script = tmp_.write("run.answers", "ok\ntext 27612\n" + answers);
  testing_support::ProcessRequest batch;
  batch.argv = {testing_support::programPath("talvero-batch"), "--config-dir", config().string(), "--answers",
                script.string(), command};
  batch.workingDir = root() / "BACKUP";
  // Home and settings folders point into the temporary folder, which keeps the child away from
  // those of whoever runs the tests; an inherited TALVERO_CONFIG_DIR is removed for the same
  // reason.
  batch.env = {{"XDG_CONFIG_HOME", (tmp_.path() / "xdg").string()},
               {"HOME", (tmp_.path() / "home").string()},
               {"XDG_DATA_HOME", (tmp_.path() / "home/.local/share").string()}};
  batch.unsetEnv = {"TALVERO_CONFIG_DIR"};
  const testing_support::ProcessResult c = testing_support::runProcess(batch);
  RunResult r;
  r.status = c.status;
  r.out = c.out;
  r.err = c.err;
  const auto all = testing_support::linesOf(c.out);
  // The start-up ends with the operator check's input line.
  auto from = std::find_if(all.begin(), all.end(), [](const std::string& l) { return l.rfind("INPUT\t", 0) == 0; });
  // The input line itself is dropped too. If the program ended before printing one, all lines are
  // kept, so that a failed start can be seen in the result.
  from = from == all.end() ? all.begin() : from + 1;
  for (auto it = from; it != all.end(); ++it) {
    std::string line = *it;
    // Only the last field of a month line is kept: "MONTH", "a", "b" becomes "MONTH", "b". The
    // full line remains in r.out.
    if (line.rfind("MONTH\t", 0) == 0) line = "MONTH\t" + line.substr(line.rfind('\t') + 1);
    r.lines.push_back(line);
  }
  return r;
}

// "200403" is read from ARCHIVE/2004/200403.LOG.
std::string Station::journal(const std::string& yyyymm) const {
  return testing_support::readHostFile(root() / "ARCHIVE" / yyyymm.substr(0, 4) / (yyyymm + ".LOG"));
}

uint32_t Station::attributes(const std::string& windowsPath) const {
  // The platform layer of this process, over the station's drive table.
  if (auto installed = plat::posix::install(config().string()); !installed.ok())
    throw std::runtime_error(installed.error().message);
  return plat::fs().getAttributes(windowsPath);
}

std::string Station::labelOf(const fs::path& disk) {
  // Trailing line ends are stripped, so "DISK1\r\n" compares equal to "DISK1".
  std::string label = testing_support::readHostFile(disk / ".windows-label");
  while (!label.empty() && (label.back() == '\n' || label.back() == '\r')) label.pop_back();
  return label;
}

// Answers the exit status, or -1 when the pipe could not be opened or the shell was ended by a
// signal. Error output is merged into `output`, which is replaced, not appended to.
int runShell(const std::string& command, std::string* output) {
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return -1;
  char buffer[4096];
  std::string text;
  while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) text.append(buffer, n);
  // The output is read to its end before pclose() waits; a child with a full pipe would otherwise
  // never finish.
  const int status = pclose(pipe);
  if (output) *output = text;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool unzipTests(const fs::path& archive) {
  std::string out;
  const bool ok = runShell("unzip -tqq '" + archive.string() + "'", &out) == 0;
  if (!ok) ADD_FAILURE() << "unzip -t " << archive << ":\n" << out;
  return ok;
}

// `volumes` must be in order, the last one being the volume that closes the set.
bool sevenZipTestsSet(const std::vector<fs::path>& volumes, const fs::path& work) {
  fs::create_directories(work);
  for (size_t i = 0; i < volumes.size(); ++i) {
    char ext[24];
    std::snprintf(ext, sizeof ext, ".z%02zu", i + 1);
    // Split archives are found by name: three volumes become set.z01, set.z02 and set.zip, and a
    // single one is just set.zip. The tool is given set.zip and looks for the others beside it.
    const fs::path copy = work / ("set" + std::string(i + 1 == volumes.size() ? ".zip" : ext));
    fs::copy_file(volumes[i], copy, fs::copy_options::overwrite_existing);
  }
  std::string out;
  // Both the exit status and the closing message have to agree before the set counts as sound.
  const bool ok = runShell("7z t '" + (work / "set.zip").string() + "'", &out) == 0 &&
                  out.find("Everything is Ok") != std::string::npos;
  if (!ok) ADD_FAILURE() << "7z t of the set:\n" << out;
  return ok;
}

std::vector<std::string> entriesOf(const fs::path& archive) {
  std::string out;
  runShell("zipinfo -1 '" + archive.string() + "'", &out);
  return testing_support::linesOf(out);
}

std::vector<std::string> filesBelow(const fs::path& folder) {
  std::vector<std::string> files;
  // The iterator would throw on a missing folder; here it counts as one without files.
  if (!fs::exists(folder)) return files;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    if (entry.is_regular_file()) files.push_back(fs::relative(entry.path(), folder).string());
  // Directory order is unspecified, so the paths are sorted to be comparable with a fixed list.
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace scenario
