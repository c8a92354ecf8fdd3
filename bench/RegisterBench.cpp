// What the register of copies costs, on the held-out month (HeldOutMonth.h)
// of a station whose save folder is a removable drive A: and whose month
// archives are made in C:\STATION\ARCHIVE\ and copied on to C:\ZIP\:
//
// RegisterOnSave, RegisterOnCreate: "На съемный диск" (idBackUp) and
// "Создать" (idBackupZip) through talvero-batch, each a whole child process,
// with the register and without one (its file on a drive the station does
// not have: the session gives up at once and writes nothing), in turns, the
// copies and archives removed before each run.
//
// CheckVsCmp: «Проверить…» (idCheckCopies) of the month's saved folders and
// archives, against `cmp` of the same saved files with the station's and
// `unzip -t` of the same four archives, in the same run.
//
//   talvero-bench --benchmark_filter='Register|CheckVsCmp' [--month-megabytes=50]
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bench/ChildRun.h"
#include "bench/HeldOutMonth.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kMonthAnswer = "month 2011-07\n";

struct Station {
  fs::path dir;
  fs::path root() const { return dir / "root"; }
  fs::path station() const { return root() / "STATION"; }
  fs::path floppy() const { return dir / "floppy"; }
  fs::path config(bool withRegister) const { return dir / (withRegister ? "config" : "config-without"); }
  heldout::WrittenMonth written;
};

void writeConfig(const Station& s, bool withRegister) {
  const fs::path config = s.config(withRegister);
  fs::create_directories(config);
  std::ofstream(config / "AE_STN.INI") << "[STATION]\nINDEX=27612\n";
  std::ofstream(config / "DRIVES.INI") << "[C:]\nPath=" << s.root().string() << "\nType=fixed\n[A:]\nPath="
                                       << s.floppy().string() << "\nType=removable\n";
  std::ofstream(config / "TALVERO.INI")
      << "[Сохранение]\nСохранение=1\nПуть=A:\\\nСырые=1\nЗапрос сырых=0\nСырые отдельно=0\n"
         "[Архивация]\nАрхивация=1\nПромежуточный=C:\\STATION\\ARCHIVE\\\nПуть=C:\\ZIP\\\nОчистка=0\nСырые=1\n"
         "Запрос сырых=0\nСырые отдельно=0\n"
      << (withRegister ? "" : "[Реестр]\nФайл=Q:\\NONE\\TALVERO.DB\n");
}

const Station& station() {
  static Station made = [] {
    Station s;
    s.dir = fs::temp_directory_path() / ("talvero-bench-register-" + std::to_string(::getpid()));
    fs::remove_all(s.dir);
    heldout::MonthOptions options;
    options.stationDir = s.station();
    s.written = heldout::writeMonth(options);
    fs::create_directories(s.station() / "ARCHIVE");
    fs::create_directories(s.station() / "BACKUP");
    fs::create_directories(s.floppy());
    writeConfig(s, true);
    writeConfig(s, false);
    // The operator check and the month, then each item's own questions:
    // the save's diskette; the check's list, its diskette and No to a disk
    // the register does not know.
    for (const auto& [item, answers] : {std::pair{"idBackUp", "ok\n"}, {"idBackupZip", ""}, {"idCheckCopies", "ok\nok\nno\n"}})
      std::ofstream(s.dir / (std::string(item) + ".answers")) << "ok\ntext 27612\n" << kMonthAnswer << answers;
    return s;
  }();
  return made;
}

// Runs a menu item through talvero-batch on the station; its wall time.
double runItem(const std::string& item, bool withRegister, bench::ChildTimes& times) {
  const Station& s = station();
  const std::string command = bench::quoted(std::string(TALVERO_BIN_DIR) + "/talvero-batch") + " --config-dir " +
                              bench::quoted(s.config(withRegister).string()) + " --answers " +
                              bench::quoted((s.dir / (item + ".answers")).string()) + " " + item + " >" +
                              bench::quoted((s.dir / (item + ".out")).string());
  if (!bench::runChild(command, s.station() / "BACKUP", times)) {
    std::fprintf(stderr, "%s did not end well:\n", item.c_str());
    std::system(("cat " + bench::quoted((s.dir / (item + ".out")).string()) + " >&2").c_str());
  }
  return times.wall;
}

// What a save or a create leaves, taken away so that the next run does all
// of it again.
void removeCopies() {
  const Station& s = station();
  for (const fs::path& p : {s.floppy() / "RESULT", s.floppy() / "DATA", s.root() / "ZIP",
                            s.station() / "ARCHIVE" / "2011"})
    fs::remove_all(p);
}

struct Cost {
  std::vector<double> with, without;
};
Cost saveCost, createCost;

void measureCost(benchmark::State& state, const std::string& item, Cost& cost) {
  for (auto _ : state) {
    for (const bool withRegister : {false, true}) {
      removeCopies();
      bench::ChildTimes times;
      const double wall = runItem(item, withRegister, times);
      (withRegister ? cost.with : cost.without).push_back(wall);
      if (withRegister) state.SetIterationTime(wall);
    }
  }
}

void BM_RegisterOnSave(benchmark::State& state) { measureCost(state, "idBackUp", saveCost); }
BENCHMARK(BM_RegisterOnSave)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_RegisterOnCreate(benchmark::State& state) { measureCost(state, "idBackupZip", createCost); }
BENCHMARK(BM_RegisterOnCreate)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

std::vector<double> checkTimes, cmpTimes, unzipTimes;

void BM_CheckVsCmp(benchmark::State& state) {
  const Station& s = station();
  removeCopies();
  bench::ChildTimes times;
  runItem("idBackUp", true, times);
  runItem("idBackupZip", true, times);
  const std::string yymm = s.written.yymm;
  // The saved files (the month's masks leave some out) with the station's.
  const std::string cmp = "sh -c " + bench::quoted("cd \"" + s.floppy().string() + "\" && for f in RESULT/" + yymm +
                                                   "/* DATA/" + yymm + "/*; do cmp -s \"$f\" \"" +
                                                   s.station().string() + "/$f\" || exit 1; done");
  const std::string unzip = "sh -c " + bench::quoted("for a in ARCHIVE/2011/*.ZIP \"" + (s.root() / "ZIP").string() +
                                                     "\"/2011/*.ZIP; do unzip -tq \"$a\" >/dev/null || exit 1; done");
  for (auto _ : state) {
    checkTimes.push_back(runItem("idCheckCopies", true, times));
    // Every copy read and found intact: 2 saved folders and 4 archives.
    std::ifstream out(s.dir / "idCheckCopies.out");
    const std::string all((std::istreambuf_iterator<char>(out)), std::istreambuf_iterator<char>());
    const size_t box = all.find("Проверка копий за ");
    const std::string said = box == std::string::npos ? all : all.substr(box, all.find('\n', box) - box);
    size_t intact = 0;
    for (size_t at = said.find(": цела"); at != std::string::npos; at = said.find(": цела", at + 1)) ++intact;
    if (intact != 6) state.SkipWithError(("the check did not find every copy intact:\n" + said).c_str());
    bench::ChildTimes other;
    if (!bench::runChild(cmp, s.station(), other)) state.SkipWithError("cmp found a difference");
    cmpTimes.push_back(other.wall);
    if (!bench::runChild(unzip, s.station(), other)) state.SkipWithError("unzip -t failed");
    unzipTimes.push_back(other.wall);
    state.SetIterationTime(checkTimes.back());
  }
}
BENCHMARK(BM_CheckVsCmp)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

void printCost(const char* what, const Cost& cost) {
  if (cost.with.empty()) return;
  const double with = median(cost.with), without = median(cost.without);
  std::printf("%-24s without %7.2f s  with %7.2f s  register adds %+5.1f%%\n", what, without, with,
              100.0 * (with - without) / without);
}

}  // namespace

namespace bench {

void printRegisterSummary() {
  if (saveCost.with.empty() && createCost.with.empty() && checkTimes.empty()) return;
  std::printf("\nthe register on the held-out month (medians of the runs, wall time)\n");
  printCost("На съемный диск", saveCost);
  printCost("Создать", createCost);
  if (!checkTimes.empty()) {
    const double check = median(checkTimes), cmp = median(cmpTimes), unzip = median(unzipTimes);
    std::printf("%-24s %7.2f s against cmp %7.2f s + unzip -t %7.2f s = %7.2f s: %.2f times\n", "Проверить…", check, cmp,
                unzip, cmp + unzip, check / (cmp + unzip));
  }
  fs::remove_all(station().dir);
}

}  // namespace bench
