// Packing a month: our engine (through `talvero-zip add`, two workers on a
// two-core machine) side by side with Info-ZIP `zip -X -9` and 7-Zip's ZIP
// writer at -mx=5 and -mx=9, on a held-out month (HeldOutMonth.h) that the
// engine's settings were not chosen on. Every packer runs as a whole child
// process: wall time, CPU time (user + system of the child), peak memory
// (the child's ru_maxrss) and archive bytes; each archive is then tested with
// `unzip -t` and `7z t`. The summary after the runs is the README's table.
//
//   talvero-bench [--month-megabytes=50] [--month-seed=1] [--benchmark_filter=Peer]
//
// ExtractVsUnzip extracts the engine's archive of the same month with
// `talvero-zip extract` (each file written aside, read back from the
// device, checked, timed and renamed) and with Info-ZIP `unzip`, each a
// whole child process in the same run, into empty folders.
//
//   talvero-bench --benchmark_filter=ExtractVsUnzip
//
// zip, unzip and 7-Zip (7zz of the 7zip package, or p7zip's 7z) must be on
// the PATH; a missing packer is skipped.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/ChildRun.h"
#include "bench/RegisterBench.h"
#include "bench/HeldOutMonth.h"

namespace fs = std::filesystem;

namespace {

unsigned monthMegabytes = 50;
uint64_t monthSeed = 1;
bool monthWritten = false;

struct Month {
  fs::path dir;  // config/ and root/STATION/
  fs::path station() const { return dir / "root" / "STATION"; }
  heldout::WrittenMonth written;
};

/// Writes (once) the held-out month and a drive table whose C: holds it.
const Month& month() {
  static Month m = [] {
    Month made;
    made.dir = fs::temp_directory_path() / ("talvero-bench-month-" + std::to_string(::getpid()));
    fs::remove_all(made.dir);
    heldout::MonthOptions options;
    options.stationDir = made.station();
    options.megabytes = monthMegabytes;
    options.seed = monthSeed;
    made.written = heldout::writeMonth(options);
    monthWritten = true;
    fs::create_directories(made.station() / "ARCHIVE");
    fs::create_directories(made.station() / "BACKUP");
    fs::create_directories(made.dir / "config");
    std::ofstream(made.dir / "config" / "DRIVES.INI") << "[C:]\nPath=" << (made.dir / "root").string()
                                                       << "\nType=fixed\n";
    std::fprintf(stderr, "month %s: %zu files, %llu bytes\n", made.written.yymm.c_str(), made.written.files,
                 static_cast<unsigned long long>(made.written.bytes));
    return made;
  }();
  return m;
}

using bench::quoted;

bool onPath(const std::string& tool) { return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0; }

std::string sevenZip() {
  static const std::string tool = onPath("7zz") ? "7zz" : onPath("7z") ? "7z" : "";
  return tool;
}

struct Measured : bench::ChildTimes {
  uint64_t archiveBytes = 0;
  bool tested = false;
};

struct Peer {
  std::string name;
  std::string archive;  // in the station's ARCHIVE folder
  std::string command;  // run by sh in `folder` of the station
  std::string folder;
  Measured measured;
  bool ran = false;
};

std::vector<Peer>& peers() {
  static std::vector<Peer> list = [] {
    const std::string yymm = month().written.yymm;
    const std::string files = "RESULT/" + yymm + "/* DATA/" + yymm + "/*";
    const std::string bin = TALVERO_BIN_DIR;
    std::vector<Peer> p;
    p.push_back({"engine, level 9", "ENGINE.ZIP",
                 quoted(bin + "/talvero-zip") + " --config-dir " + quoted((month().dir / "config").string()) +
                     " add 'C:\\STATION\\ARCHIVE\\ENGINE.ZIP' '..\\RESULT\\" + yymm + "\\" + yymm + "????.*' '..\\DATA\\" +
                     yymm + "\\" + yymm + "????.*' >/dev/null",
                 "BACKUP", {}, false});
    p.push_back({"zip -X -9", "INFOZIP.ZIP", "zip -q -X -9 ARCHIVE/INFOZIP.ZIP " + files, "", {}, false});
    for (int level : {5, 9})
      p.push_back({"7-Zip -tzip -mx=" + std::to_string(level) + " -mmt=2", "SEVENZIP" + std::to_string(level) + ".ZIP",
                   sevenZip() + " a -bd -bso0 -bsp0 -tzip -mx=" + std::to_string(level) + " -mmt=2 ARCHIVE/SEVENZIP" +
                       std::to_string(level) + ".ZIP " + files,
                   "", {}, false});
    return p;
  }();
  return list;
}

bool archiveTests(const fs::path& archive) {
  const std::string a = quoted(archive.string());
  return std::system(("unzip -tq " + a + " >/dev/null").c_str()) == 0 &&
         std::system((sevenZip() + " t -bd " + a + " >/dev/null").c_str()) == 0;
}

void BM_Peer(benchmark::State& state) {
  Peer& peer = peers()[size_t(state.range(0))];
  state.SetLabel(peer.name);
  if (peer.name.rfind("7-Zip", 0) == 0 && sevenZip().empty()) {
    state.SkipWithError("7-Zip is not installed");
    return;
  }
  const fs::path archive = month().station() / "ARCHIVE" / peer.archive;
  for (auto _ : state) {
    fs::remove(archive);
    Measured m;
    if (!bench::runChild(peer.command, month().station() / peer.folder, m)) {
      state.SkipWithError(("failed: " + peer.command).c_str());
      return;
    }
    m.archiveBytes = fs::file_size(archive);
    m.tested = archiveTests(archive);
    if (!m.tested) state.SkipWithError("the archive fails unzip -t or 7z t");
    state.SetIterationTime(m.wall);
    state.counters["cpu_s"] = m.cpu;
    state.counters["peak_KiB"] = double(m.peakKiB);
    state.counters["archive_bytes"] = double(m.archiveBytes);
    peer.measured = m;
    peer.ran = true;
  }
  state.SetBytesProcessed(int64_t(state.iterations() * month().written.bytes));
}
BENCHMARK(BM_Peer)->DenseRange(0, 3)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_ExtractVsUnzip(benchmark::State& state) {
  if (!onPath("unzip")) {
    state.SkipWithError("unzip is not installed");
    return;
  }
  const Peer& engine = peers()[0];
  const fs::path archive = month().station() / "ARCHIVE" / engine.archive;
  Measured packed;
  if (!fs::exists(archive) && !bench::runChild(engine.command, month().station() / engine.folder, packed)) {
    state.SkipWithError(("failed: " + engine.command).c_str());
    return;
  }
  const std::string extract = quoted(std::string(TALVERO_BIN_DIR) + "/talvero-zip") + " --config-dir " +
                              quoted((month().dir / "config").string()) + " extract 'C:\\STATION\\ARCHIVE\\" +
                              engine.archive + "' 'C:\\STATION\\EXTRACTED' >/dev/null";
  const std::string unzip = "unzip -q -o ARCHIVE/" + engine.archive + " -d UNZIPPED";
  double ours = 0, theirs = 0, oursCpu = 0, theirsCpu = 0;
  for (auto _ : state) {
    fs::remove_all(month().station() / "EXTRACTED");
    fs::remove_all(month().station() / "UNZIPPED");
    Measured m, u;
    if (!bench::runChild(extract, month().station() / "BACKUP", m) || !bench::runChild(unzip, month().station(), u)) {
      state.SkipWithError("an extraction failed");
      return;
    }
    state.SetIterationTime(m.wall);
    ours += m.wall, theirs += u.wall, oursCpu += m.cpu, theirsCpu += u.cpu;
  }
  const double n = double(state.iterations());
  state.counters["extract_s"] = ours / n;
  state.counters["unzip_s"] = theirs / n;
  state.counters["extract_cpu_s"] = oursCpu / n;
  state.counters["unzip_cpu_s"] = theirsCpu / n;
  state.counters["ratio"] = theirs > 0 ? ours / theirs : 0;
  fs::remove_all(month().station() / "EXTRACTED");
  fs::remove_all(month().station() / "UNZIPPED");
}
BENCHMARK(BM_ExtractVsUnzip)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

void printSummary() {
  const Peer* zip9 = nullptr;
  for (const Peer& p : peers())
    if (p.ran && p.name == "zip -X -9") zip9 = &p;
  std::printf("\nmonth %s: %zu files, %llu bytes\n", month().written.yymm.c_str(), month().written.files,
              static_cast<unsigned long long>(month().written.bytes));
  std::printf("%-26s %8s %8s %10s %12s %6s %12s %12s\n", "packer", "wall s", "CPU s", "peak KiB", "archive", "tests",
              "wall/zip-9", "CPU/zip-9");
  for (const Peer& p : peers()) {
    if (!p.ran) continue;
    const Measured& m = p.measured;
    std::printf("%-26s %8.2f %8.2f %10ld %12llu %6s %12.3f %12.3f\n", p.name.c_str(), m.wall, m.cpu, m.peakKiB,
                static_cast<unsigned long long>(m.archiveBytes), m.tested ? "ok" : "FAIL",
                zip9 ? m.wall / zip9->measured.wall : 0.0, zip9 ? m.cpu / zip9->measured.cpu : 0.0);
  }
}

/// Takes this benchmark's own flags out of argv.
void takeOwnFlags(int& argc, char** argv) {
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    if (std::strncmp(arg, "--month-megabytes=", 18) == 0) monthMegabytes = unsigned(std::atoi(arg + 18));
    else if (std::strncmp(arg, "--month-seed=", 13) == 0) monthSeed = std::strtoull(arg + 13, nullptr, 10);
    else argv[kept++] = argv[i];
  }
  argc = kept;
}

}  // namespace

int main(int argc, char** argv) {
  takeOwnFlags(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  bench::printRegisterSummary();
  if (!monthWritten) return 0;
  printSummary();
  fs::remove_all(month().dir);
  return 0;
}
