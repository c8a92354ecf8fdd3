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
// Restore gets the month back from the engine's archive and from the same
// archive spanned over 1.44 MB diskettes, with `talvero-zip extract` (each
// file written aside, read back from the device, checked, timed and
// renamed), against Info-ZIP `unzip` of the archive and 7-Zip's `x` of the
// set's volumes named as split volumes (SET.z01, ..., SET.zip), each a whole
// child process in the same run, into empty folders. What talvero-zip
// restored is compared with the month file by file, bytes and times.
//
//   talvero-bench --benchmark_filter=Restore [--keep-month]
//
// --keep-month leaves the month, its archives and its set in the temporary
// folder (named on standard error) for profiling one run by hand.
//
// zip, unzip and 7-Zip (7zz of the 7zip package, or p7zip's 7z) must be on
// the PATH; a missing packer is skipped.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bench/ChildRun.h"
#include "bench/HeldOutMonth.h"
#include "bench/MonthFlags.h"
#include "bench/RegisterBench.h"
#include "bench/RoundTripBench.h"

namespace fs = std::filesystem;

namespace {

using bench::monthMegabytes;
using bench::monthSeed;
bool keepMonth = false;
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
    fs::create_directories(made.dir / "disks" / "disk1");
    std::ofstream(made.dir / "config" / "DRIVES.INI")
        << "[C:]\nPath=" << (made.dir / "root").string() << "\nType=fixed\n"
        << "[A:]\nPath=" << (made.dir / "disks" / "disk1").string() << "\nType=removable\nCapacity=1457664\n";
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

std::string talveroZip() {
  return quoted(std::string(TALVERO_BIN_DIR) + "/talvero-zip") + " --config-dir " +
         quoted((month().dir / "config").string());
}

fs::path diskOf(int n) { return month().dir / "disks" / ("disk" + std::to_string(n)); }

/// The engine's archive of the month, spanned once onto diskettes; the
/// number of disks (0 when it could not be made).
int spanSet(const fs::path& archive) {
  static const int disks = [&] {
    // Empty diskettes enough for the archive, and a few more.
    const int blank = int(fs::file_size(archive) / 1400000) + 4;
    std::string answers = "ok\n";
    for (int n = 2; n <= blank; ++n) {
      fs::create_directories(diskOf(n));
      answers += "medium A: " + diskOf(n).string() + "\nok\n";
    }
    const fs::path script = month().dir / "span-answers";
    std::ofstream(script) << answers;
    Measured m;
    if (!bench::runChild(talveroZip() + " --answers " + quoted(script.string()) + " span 'C:\\STATION\\ARCHIVE\\" +
                         archive.filename().string() + "' 'A:\\SET.ZIP' >/dev/null",
                     month().station(), m))
      return 0;
    int last = 0;
    while (fs::exists(diskOf(last + 1) / "SET.ZIP")) ++last;
    // 7-Zip reads a set as split volumes.
    fs::create_directories(month().dir / "split");
    for (int n = 1; n <= last; ++n) {
      char name[16];
      std::snprintf(name, sizeof name, n == last ? "SET.zip" : "SET.z%02d", n);
      fs::copy_file(diskOf(n) / "SET.ZIP", month().dir / "split" / name, fs::copy_options::overwrite_existing);
    }
    return last;
  }();
  return disks;
}

/// Every file of the month's RESULT and DATA folders found below `folder`
/// by name, with the same bytes and modification time.
bool sameAsMonth(const fs::path& folder) {
  const std::string yymm = month().written.yymm;
  size_t matched = 0;
  for (const char* group : {"RESULT", "DATA"})
    for (const auto& source : fs::directory_iterator(month().station() / group / yymm)) {
      fs::path found;
      for (const auto& e : fs::recursive_directory_iterator(folder))
        if (e.path().filename() == source.path().filename()) found = e.path();
      if (found.empty()) return false;
      std::ifstream a(source.path(), std::ios::binary), b(found, std::ios::binary);
      const std::string bytesA{std::istreambuf_iterator<char>(a), {}}, bytesB{std::istreambuf_iterator<char>(b), {}};
      const auto seconds = [](const fs::path& p) {
        return std::chrono::duration_cast<std::chrono::seconds>(fs::last_write_time(p).time_since_epoch()).count();
      };
      if (bytesA != bytesB || seconds(source.path()) != seconds(found)) return false;
      ++matched;
    }
  return matched == month().written.files;
}

void BM_Restore(benchmark::State& state) {
  if (!onPath("unzip") || sevenZip().empty()) {
    state.SkipWithError("unzip or 7-Zip is not installed");
    return;
  }
  const Peer& engine = peers()[0];
  const fs::path archive = month().station() / "ARCHIVE" / engine.archive;
  Measured packed;
  if (!fs::exists(archive) && !bench::runChild(engine.command, month().station() / engine.folder, packed)) {
    state.SkipWithError(("failed: " + engine.command).c_str());
    return;
  }
  const int disks = spanSet(archive);
  if (disks == 0) {
    state.SkipWithError("the set could not be written");
    return;
  }
  // The drive holds disk 1: the last disk is asked for first, for the
  // catalogue, then the disks in order.
  std::string setAnswers = "medium A: " + diskOf(disks).string() + "\nok\n";
  for (int n = 1; n <= disks; ++n) setAnswers += "medium A: " + diskOf(n).string() + "\nok\n";
  const fs::path answers = month().dir / "extract-answers";
  std::ofstream(answers) << setAnswers;

  const fs::path out = month().dir / "root" / "OUT";
  struct Way {
    const char* name;
    std::string command;
    std::string folder;  // below OUT
    bool ours;
  };
  const std::vector<Way> ways = {
      {"extract archive", talveroZip() + " extract 'C:\\STATION\\ARCHIVE\\" + engine.archive +
                              "' 'C:\\OUT\\ARCHIVE' >/dev/null", "ARCHIVE", true},
      {"extract set", talveroZip() + " --answers " + quoted(answers.string()) +
                          " extract 'A:\\SET.ZIP' 'C:\\OUT\\SET' >/dev/null", "SET", true},
      {"unzip", "unzip -q -o " + quoted(archive.string()) + " -d " + quoted((out / "UNZIP").string()), "UNZIP", false},
      {"7z x set", sevenZip() + " x -bd -bso0 -bsp0 -y -o" + quoted((out / "7Z").string()) + " " +
                       quoted((month().dir / "split" / "SET.zip").string()), "7Z", false},
  };
  std::vector<double> wall(ways.size(), 0), cpu(ways.size(), 0);
  for (auto _ : state) {
    for (size_t i = 0; i < ways.size(); ++i) {
      fs::remove_all(out);
      fs::create_directories(out);
      Measured m;
      if (!bench::runChild(ways[i].command, month().station(), m)) {
        state.SkipWithError((std::string("failed: ") + ways[i].name).c_str());
        return;
      }
      if (ways[i].ours && !sameAsMonth(out / ways[i].folder)) {
        state.SkipWithError((std::string(ways[i].name) + ": not the month byte for byte with its times").c_str());
        return;
      }
      wall[i] += m.wall, cpu[i] += m.cpu;
      if (i == 0) state.SetIterationTime(m.wall);
    }
  }
  const double n = double(state.iterations());
  for (size_t i = 0; i < ways.size(); ++i) {
    std::string key = ways[i].name;
    for (char& c : key)
      if (c == ' ') c = '_';
    state.counters[key + "_s"] = wall[i] / n;
    state.counters[key + "_cpu_s"] = cpu[i] / n;
  }
  const double faster = std::min(wall[2], wall[3]);
  state.counters["archive_ratio"] = faster > 0 ? wall[0] / faster : 0;
  state.counters["set_ratio"] = faster > 0 ? wall[1] / faster : 0;
  state.counters["disks"] = disks;
  fs::remove_all(out);
}
BENCHMARK(BM_Restore)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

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
    else if (std::strcmp(arg, "--keep-month") == 0) keepMonth = true;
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
  bench::printRoundTripSummary();
  if (!monthWritten) return 0;
  printSummary();
  if (keepMonth) std::fprintf(stderr, "month kept in %s\n", month().dir.string().c_str());
  else fs::remove_all(month().dir);
  return 0;
}
