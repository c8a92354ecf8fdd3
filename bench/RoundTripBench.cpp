// The held-out month (HeldOutMonth.h) there and back through the menu
// commands, each run by talvero-batch as a whole child process on a station
// with the register in use: «На съемный диск» onto a removable drive B:
// large enough for the month, «Создать» the month's archives in
// C:\STATION\ARCHIVE\ and spanned as sets over 1.44 MB diskettes in A:
// (SPAN=1), then, from each kind of copy in turn (the saved folder, the
// archive, the set), Файлы ПО ВЕРГА clearing the month (it must pass: every
// file is saved) and «Восстановить…» taking the copy the register offers.
// After each restore every file of the month is compared with a pristine
// copy kept outside the station, bytes and modification time, and the month
// folders must hold nothing more (no file left aside).
//
//   talvero-bench --benchmark_filter=RoundTrip [--month-megabytes=50]
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "bench/ChildRun.h"
#include "bench/HeldOutMonth.h"
#include "bench/MonthFlags.h"
#include "bench/RoundTripBench.h"

namespace fs = std::filesystem;

namespace {

constexpr int kDiskettes = 80;  // blank diskettes at hand, more than the sets take
constexpr const char* kStart = "ok\ntext 27612\n";  // the start-up's operator check

struct Station {
  fs::path dir;
  fs::path root() const { return dir / "root"; }
  fs::path station() const { return root() / "STATION"; }
  fs::path saveDisk() const { return dir / "save-disk"; }
  fs::path diskette(int n) const { return dir / "diskettes" / std::to_string(n); }
  fs::path pristine() const { return dir / "pristine"; }
  fs::path config() const { return dir / "config"; }
  heldout::WrittenMonth written;
  std::string month;  // the month dialog's answer, "month 2011-07"
};

void writeConfig(const Station& s) {
  fs::create_directories(s.config());
  std::ofstream(s.config() / "AE_STN.INI") << "[STATION]\nINDEX=27612\n";
  std::ofstream(s.config() / "DRIVES.INI")
      << "[C:]\nPath=" << s.root().string() << "\nType=fixed\n"
      << "[B:]\nPath=" << s.saveDisk().string() << "\nType=removable\nCapacity=" << (uint64_t{100} << 20) << "\n"
      << "[A:]\nPath=" << s.diskette(1).string() << "\nType=removable\nCapacity=1457664\n";
  std::ofstream(s.config() / "TALVERO.INI")
      << "[Сохранение]\nСохранение=1\nПуть=B:\\\nСырые=1\nЗапрос сырых=0\nСырые отдельно=0\n"
         "[Архивация]\nАрхивация=1\nSPAN=1\nПромежуточный=C:\\STATION\\ARCHIVE\\\nПуть=A:\\\nОчистка=0\nСырые=1\n"
         "Запрос сырых=0\nСырые отдельно=0\n"
         "[Удаление]\nВсе=1\nСырые=1\nКорзина=0\n";
}

const Station& station() {
  static Station made = [] {
    Station s;
    s.dir = fs::temp_directory_path() / ("talvero-bench-roundtrip-" + std::to_string(::getpid()));
    fs::remove_all(s.dir);
    heldout::MonthOptions options;
    options.stationDir = s.station();
    options.megabytes = bench::monthMegabytes;
    options.seed = bench::monthSeed;
    s.written = heldout::writeMonth(options);
    char month[32];
    std::snprintf(month, sizeof month, "month %04d-%02d\n", options.year, options.month);
    s.month = month;
    fs::create_directories(s.station() / "ARCHIVE");
    fs::create_directories(s.station() / "BACKUP");
    fs::create_directories(s.saveDisk());
    for (int n = 1; n <= kDiskettes; ++n) fs::create_directories(s.diskette(n));
    writeConfig(s);
    // The month as it was, outside the station: bytes and times.
    for (const char* group : {"RESULT", "DATA"}) {
      const fs::path from = s.station() / group / s.written.yymm, to = s.pristine() / group;
      fs::create_directories(to);
      for (const auto& file : fs::directory_iterator(from)) {
        fs::copy_file(file.path(), to / file.path().filename());
        fs::last_write_time(to / file.path().filename(), fs::last_write_time(file.path()));
      }
    }
    return s;
  }();
  return made;
}

struct Step {
  std::string name;
  bench::ChildTimes times;
};
std::vector<Step> steps;
std::string startedAt, loadBefore, loadAfter;
size_t deletedFiles = 0;
std::string setsWritten;  // each set and its number of diskettes
bool failed = false;  // the station is kept for a look

std::string loadAverage() {
  std::ifstream in("/proc/loadavg");
  std::string one, five, fifteen;
  in >> one >> five >> fifteen;
  return one + " " + five + " " + fifteen;
}

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Runs a menu item through talvero-batch with the answers after the
// start-up's; its printed lines, or "" with `why` set when it did not end
// with status 0 or an answer went missing.
std::string runItem(const std::string& name, const std::string& item, const std::string& answers, std::string& why) {
  const Station& s = station();
  const fs::path script = s.dir / (item + ".answers"), out = s.dir / (item + ".out");
  std::ofstream(script) << kStart << answers;
  const std::string command = bench::quoted(std::string(TALVERO_BIN_DIR) + "/talvero-batch") + " --config-dir " +
                              bench::quoted(s.config().string()) + " --answers " + bench::quoted(script.string()) +
                              " " + item + " >" + bench::quoted(out.string());
  Step step{name, {}};
  const bool ok = bench::runChild(command, s.station() / "BACKUP", step.times);
  steps.push_back(step);
  const std::string said = readFile(out);
  if (!ok || said.find("NOANSWER") != std::string::npos) {
    why = name + " (" + item + ") did not end well:\n" + said;
    return {};
  }
  return said;
}

// Why the month's folders are not the pristine month ("" when they are):
// every file there with its bytes and time, nothing more.
std::string differsFromPristine() {
  const Station& s = station();
  for (const char* group : {"RESULT", "DATA"}) {
    const fs::path folder = s.station() / group / s.written.yymm;
    size_t there = 0;
    for (const auto& file : fs::directory_iterator(folder)) {
      ++there;
      const fs::path kept = s.pristine() / group / file.path().filename();
      if (!fs::exists(kept)) return "not of the month: " + file.path().string();
    }
    for (const auto& kept : fs::directory_iterator(s.pristine() / group)) {
      const fs::path file = folder / kept.path().filename();
      if (!fs::exists(file)) return "missing: " + file.string();
      if (fs::last_write_time(file) != fs::last_write_time(kept.path())) return "another time: " + file.string();
      if (fs::file_size(file) != fs::file_size(kept.path()) || readFile(file) != readFile(kept.path()))
        return "other bytes: " + file.string();
      --there;
    }
    if (there != 0) return "more files than the month's in " + folder.string();
  }
  return {};
}

size_t monthFiles() {
  const Station& s = station();
  size_t n = 0;
  for (const char* group : {"RESULT", "DATA"})
    for ([[maybe_unused]] const auto& file : fs::directory_iterator(s.station() / group / s.written.yymm)) ++n;
  return n;
}

// The sets' volumes: for each archive's name on the diskettes, the
// diskettes holding its disks 1, 2, ... in order (the label says which).
std::map<std::string, std::vector<int>> setDisks() {
  const Station& s = station();
  std::map<std::string, std::map<int, int>> found;
  for (int n = 1; n <= kDiskettes; ++n) {
    const std::string label = readFile(s.diskette(n) / ".windows-label");
    // A set of one disk is written as one archive, without a label.
    int disk = 1;
    if (!label.empty() && std::sscanf(label.c_str(), "PKBACK# %d", &disk) != 1) continue;
    for (const auto& file : fs::directory_iterator(s.diskette(n)))
      if (file.path().extension() == ".ZIP") found[file.path().filename().string()][disk] = n;
  }
  std::map<std::string, std::vector<int>> sets;
  for (const auto& [name, disks] : found)
    for (const auto& [disk, diskette] : disks) sets[name].push_back(diskette);
  return sets;
}

std::string medium(int diskette) { return "medium A: " + station().diskette(diskette).string() + "\n"; }

// The answers of a restore of both groups into the month's folders, then
// each group's answers to the copies offered.
std::string restoreAnswers(const std::string& results, const std::string& raw) {
  return station().month + "yes\nyes\nyes\n" + results + raw;
}

// The deletion that clears the month: each group's last question and the
// shell's; it must end ":OK".
bool clearMonth(const std::string& name, std::string& why) {
  const size_t before = monthFiles();
  const std::string answers = "ok\ntext 27612\n" + station().month + "yes\nyes\nyes\nyes\n";
  const std::string said = runItem(name, "idRemoveFiles", answers, why);
  if (said.empty()) return false;
  if (said.find("Удаление файлов ПО ВЕРГА:OK") == std::string::npos) {
    why = name + ": the deletion did not end :OK\n" + said;
    return false;
  }
  deletedFiles = before - monthFiles();
  return true;
}

bool restored(const std::string& name, const std::string& answers, std::string& why) {
  const std::string said = runItem(name, "idRestore", answers, why);
  if (said.empty()) return false;
  if (said.find("НЕ восстановлены") != std::string::npos || said.find("Не отмечены") != std::string::npos) {
    why = name + ": not every file came back\n" + said;
    return false;
  }
  if (const std::string differs = differsFromPristine(); !differs.empty()) {
    why = name + ": " + differs;
    return false;
  }
  return true;
}

enum class Kind { Folder, Archive, Set };

// The copies of each group in the order the restore offers them: as the
// register lists them (talvero-zip register: a line per volume, newest copy
// first), one per copy.
bool offerOrder(std::map<std::string, std::vector<Kind>>& order, std::string& why) {
  const Station& s = station();
  const fs::path out = s.dir / "register.out";
  bench::ChildTimes times;
  const std::string command = bench::quoted(std::string(TALVERO_BIN_DIR) + "/talvero-zip") + " --config-dir " +
                              bench::quoted(s.config().string()) + " register 'C:\\STATION\\ARCHIVE\\TALVERO.DB' " +
                              s.month.substr(6, 7) + " >" + bench::quoted(out.string());
  if (!bench::runChild(command, s.station(), times)) {
    why = "talvero-zip register failed:\n" + readFile(out);
    return false;
  }
  std::istringstream lines(readFile(out));
  for (std::string line; std::getline(lines, line);) {
    std::vector<std::string> fields;
    std::istringstream split(line);
    for (std::string field; std::getline(split, field, '\t');) fields.push_back(field);
    if (fields.size() < 5 || fields[0] != "COPY") continue;
    const std::string& kind = fields[3];
    if (kind.find("том ") != std::string::npos && kind.find("том 1 из") == std::string::npos) continue;
    order[fields[4]].push_back(kind == "папка на диске" ? Kind::Folder
                               : kind.rfind("многотомный", 0) == 0 ? Kind::Set
                                                                   : Kind::Archive);
  }
  return true;
}

bool roundTrip(std::string& why) {
  const Station& s = station();
  // The save onto B: (its disk asked for once).
  if (runItem("На съемный диск", "idBackUp", s.month + "ok\n", why).empty()) return false;
  // The archives, each spanned onto fresh diskettes: the copy's prompt,
  // then a blank diskette for every disk the writers ask for.
  std::string spanAnswers = s.month + "ok\nok\n";
  for (int n = 2; n <= kDiskettes; ++n) spanAnswers += medium(n) + "ok\n";
  if (runItem("Создать (архивы и многотомные архивы)", "idBackupZip", spanAnswers, why).empty()) return false;
  const auto sets = setDisks();
  setsWritten.clear();
  for (const auto& [name, disks] : sets)
    setsWritten += (setsWritten.empty() ? "" : ", ") + name + " on " + std::to_string(disks.size()) + " diskettes";
  const std::string yyyymm = s.month.substr(6, 4) + s.month.substr(11, 2);
  std::map<std::string, std::vector<Kind>> order;
  if (!offerOrder(order, why)) return false;
  // Each group's answers to the offers: No up to the copy of that kind,
  // then what its medium needs.
  const auto choose = [&](const char* group, const char* archive, Kind kind) {
    std::string answers;
    for (const Kind offered : order[group]) {
      if (offered != kind) {
        answers += "no\n";
        continue;
      }
      answers += "yes\n";
      if (kind == Kind::Folder) answers += "ok\n";  // B:'s disk asked for
      if (kind == Kind::Set) {
        // The set's last disk by its label, then the component's disks in order.
        const std::vector<int>& disks = sets.at(yyyymm + archive);
        answers += medium(disks.back()) + "ok\n";
        if (disks.size() > 1)
          for (const int d : disks) answers += medium(d) + "ok\n";
      }
      return answers;
    }
    return answers;
  };
  if (!sets.count(yyyymm + "RES.ZIP") || !sets.count(yyyymm + "RAW.ZIP")) {
    why = "the sets were not written onto the diskettes";
    return false;
  }
  const std::pair<const char*, Kind> ways[] = {{"папка на диске", Kind::Folder},
                                               {"архив", Kind::Archive},
                                               {"многотомный архив", Kind::Set}};
  for (const auto& [name, kind] : ways) {
    if (!clearMonth("Файлы ПО ВЕРГА", why)) return false;
    const std::string answers =
        restoreAnswers(choose("результаты", "RES.ZIP", kind), choose("\"сырые\" данные", "RAW.ZIP", kind));
    if (!restored(std::string("Восстановить: ") + name, answers, why)) return false;
  }
  return true;
}

void BM_RoundTrip(benchmark::State& state) {
  for (auto _ : state) {
    station();
    const std::time_t now = std::time(nullptr);
    char when[32];
    std::strftime(when, sizeof when, "%Y-%m-%d %H:%M UTC", std::gmtime(&now));
    startedAt = when;
    loadBefore = loadAverage();
    steps.clear();
    std::string why;
    if (!roundTrip(why)) {
      failed = true;
      state.SkipWithError((why + "\n(the station is kept: " + station().dir.string() + ")").c_str());
      return;
    }
    loadAfter = loadAverage();
    double wall = 0;
    for (const Step& step : steps) wall += step.times.wall;
    state.SetIterationTime(wall);
  }
  state.counters["files"] = double(station().written.files);
  state.counters["bytes"] = double(station().written.bytes);
}
BENCHMARK(BM_RoundTrip)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// A UTF-8 text padded with spaces to `width` characters.
std::string padded(std::string text, size_t width) {
  size_t characters = 0;
  for (const unsigned char c : text) characters += (c & 0xC0) != 0x80;
  if (characters < width) text.append(width - characters, ' ');
  return text;
}

}  // namespace

namespace bench {

void printRoundTripSummary() {
  if (steps.empty()) return;
  const Station& s = station();
  std::printf("\nround trip of the held-out month %s (%zu files, %llu bytes; the deletion removes %zu) through "
              "talvero-batch, started %s, load average %s before, %s after\n",
              s.written.yymm.c_str(), s.written.files, static_cast<unsigned long long>(s.written.bytes), deletedFiles,
              startedAt.c_str(), loadBefore.c_str(), loadAfter.c_str());
  std::printf("sets: %s\n", setsWritten.c_str());
  std::printf("%s %8s %8s %10s\n", padded("step", 40).c_str(), "wall s", "CPU s", "peak KiB");
  for (const Step& step : steps)
    std::printf("%s %8.2f %8.2f %10ld\n", padded(step.name, 40).c_str(), step.times.wall, step.times.cpu,
                step.times.peakKiB);
  if (!failed) fs::remove_all(s.dir);
}

}  // namespace bench
