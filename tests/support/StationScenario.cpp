#include "support/StationScenario.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <stdexcept>

#include "platform/Ports.h"
#include "platform/posix/PosixPlatform.h"

namespace fs = std::filesystem;

namespace scenario {

namespace {

std::string binary(const std::string& name) { return std::string(TALVERO_BIN_DIR) + "/" + name; }

struct Child {
  int status = -1;
  std::string out, err;
};

// Runs a program with files for its standard streams (nothing can block).
Child runChild(const std::vector<std::string>& args, const fs::path& workingDir,
               const std::vector<std::pair<std::string, std::string>>& env,
               const testing_support::TempDir& io) {
  const fs::path outFile = io.path() / "run.stdout";
  const fs::path errFile = io.path() / "run.stderr";
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    const int in = open("/dev/null", O_RDONLY);
    const int out = open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0 || err < 0) _exit(126);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    if (!workingDir.empty() && chdir(workingDir.c_str()) != 0) _exit(126);
    unsetenv("TALVERO_CONFIG_DIR");
    for (const auto& [name, value] : env) setenv(name.c_str(), value.c_str(), 1);
    execv(argv[0], argv.data());
    _exit(127);
  }
  int wstatus = 0;
  if (waitpid(pid, &wstatus, 0) != pid) throw std::runtime_error("waitpid failed");
  Child c;
  c.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
  c.out = testing_support::readHostFile(outFile);
  c.err = testing_support::readHostFile(errFile);
  return c;
}

std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

const char* flag(bool on) { return on ? "1" : "0"; }

void writeText(const fs::path& file, const std::string& text) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << text;
  if (!out) throw std::runtime_error("cannot write " + file.string());
}

}  // namespace

Station::Station(const testing_support::TempDir& tmp, const std::string& lastMonth)
    : dir_(tmp.path() / "station"), tmp_(tmp) {
  const Child made = runChild({binary("talvero-make-station"), dir_.string(), "--months", "1",
                               "--last-month", lastMonth},
                              {}, {}, tmp);
  if (made.status != 0) throw std::runtime_error("talvero-make-station failed: " + made.err);
  fs::create_directories(hard());
  setDisketteCapacity(capacity_);
  configure(ZipSettings{});
}

fs::path Station::disk(int n) const {
  const fs::path folder = dir_ / ("media/disk" + std::to_string(n));
  fs::create_directories(folder);
  return folder;
}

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
  if (!s.zipDll.empty()) text += "ZIPDLL=" + s.zipDll + "\r\n";
  text += std::string("[Удаление]\r\nВсе=1\r\nСырые=1\r\nКорзина=") + flag(s.recycle) + "\r\n";
  writeText(config() / "TALVERO.INI", text);
}

void Station::setDisketteCapacity(uint64_t bytes) {
  capacity_ = bytes;
  writeText(config() / "DRIVES.INI",
            "[C:]\nPath=../root\nType=fixed\n\n"
            "[A:]\nPath=../media/disk1\nType=removable\nCapacity=" +
                std::to_string(bytes) +
                "\n\n"
                "[D:]\nPath=../media/hard\nType=fixed\n\n"
                "[Z:]\nPath=/\nType=fixed\n");
}

RunResult Station::run(const std::string& command, const std::string& answers) {
  const fs::path script = tmp_.write("run.answers", "ok\ntext 27612\n" + answers);
  const Child c = runChild({binary("talvero-batch"), "--config-dir", config().string(), "--answers",
                            script.string(), command},
                           root() / "BACKUP",
                           {{"XDG_CONFIG_HOME", (tmp_.path() / "xdg").string()},
                            {"HOME", (tmp_.path() / "home").string()},
                            {"XDG_DATA_HOME", (tmp_.path() / "home/.local/share").string()}},
                           tmp_);
  RunResult r;
  r.status = c.status;
  r.out = c.out;
  r.err = c.err;
  const auto all = splitLines(c.out);
  // The start-up ends with the operator check's input line.
  auto from = std::find_if(all.begin(), all.end(), [](const std::string& l) { return l.rfind("INPUT\t", 0) == 0; });
  from = from == all.end() ? all.begin() : from + 1;
  for (auto it = from; it != all.end(); ++it) {
    std::string line = *it;
    if (line.rfind("MONTH\t", 0) == 0) line = "MONTH\t" + line.substr(line.rfind('\t') + 1);
    r.lines.push_back(line);
  }
  return r;
}

std::string Station::journal(const std::string& yyyymm) const {
  return testing_support::readHostFile(root() / "ARCHIVE" / yyyymm.substr(0, 4) / (yyyymm + ".LOG"));
}

uint32_t Station::attributes(const std::string& windowsPath) const {
  // The platform layer of this process, over the station's drive table.
  if (auto error = plat::posix::install(config().string())) throw std::runtime_error(*error);
  return plat::fs().getAttributes(windowsPath);
}

std::string Station::labelOf(const fs::path& disk) {
  std::string label = testing_support::readHostFile(disk / ".windows-label");
  while (!label.empty() && (label.back() == '\n' || label.back() == '\r')) label.pop_back();
  return label;
}

int runShell(const std::string& command, std::string* output) {
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return -1;
  char buffer[4096];
  std::string text;
  while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) text.append(buffer, n);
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

bool sevenZipTestsSet(const std::vector<fs::path>& volumes, const fs::path& work) {
  fs::create_directories(work);
  for (size_t i = 0; i < volumes.size(); ++i) {
    char ext[24];
    std::snprintf(ext, sizeof ext, ".z%02zu", i + 1);
    const fs::path copy = work / ("set" + std::string(i + 1 == volumes.size() ? ".zip" : ext));
    fs::copy_file(volumes[i], copy, fs::copy_options::overwrite_existing);
  }
  std::string out;
  const bool ok = runShell("7z t '" + (work / "set.zip").string() + "'", &out) == 0 &&
                  out.find("Everything is Ok") != std::string::npos;
  if (!ok) ADD_FAILURE() << "7z t of the set:\n" << out;
  return ok;
}

std::vector<std::string> entriesOf(const fs::path& archive) {
  std::string out;
  runShell("zipinfo -1 '" + archive.string() + "'", &out);
  return splitLines(out);
}

std::vector<std::string> filesBelow(const fs::path& folder) {
  std::vector<std::string> files;
  if (!fs::exists(folder)) return files;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    if (entry.is_regular_file()) files.push_back(fs::relative(entry.path(), folder).string());
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace scenario
