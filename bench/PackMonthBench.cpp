// Packing a heavy month: our engine (one worker and all cores) against
// Info-ZIP's `zip -9` and `zip -6`, on the sample station's month written by
// talvero-make-station at two sizes. Each run happens in a child process so
// that its peak memory (ru_maxrss) is its own; the summary after the runs
// gives the time ratios and archive sizes.
//
//   talvero-bench [--benchmark_filter=...]     (zip must be on the PATH)
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "platform/Ports.h"
#include "platform/posix/PosixPlatform.h"
#include "zip/ZipDllAbi.h"

namespace fs = std::filesystem;

namespace {

// The month is March 2004 of a station written with --scale N.
const std::vector<std::string> kMasks = {
    "..\\RESULT\\0403\\0403????.RE?", "..\\RESULT\\0403\\0403????.ED?", "..\\RESULT\\0403\\0403????.CMT",
    "..\\DATA\\0403\\0403????.ST?",   "..\\DATA\\0403\\0403????.TL?",   "..\\DATA\\0403\\0403????.CR?"};

struct Station {
  fs::path dir;
  fs::path root() const { return dir / "root" / "STATION"; }
  uint64_t bytes = 0;
  size_t files = 0;
};

/// Writes (once per scale) the sample station into the system's temporary folder.
const Station& stationOfScale(int scale) {
  static std::map<int, Station> stations;
  auto found = stations.find(scale);
  if (found != stations.end()) return found->second;
  Station s;
  s.dir = fs::temp_directory_path() / ("talvero-bench-" + std::to_string(::getpid()) + "-" + std::to_string(scale));
  fs::remove_all(s.dir);
  std::string command = std::string(TALVERO_BIN_DIR) + "/talvero-make-station '" + s.dir.string() +
                        "' --months 1 --last-month 2004-03 --scale " + std::to_string(scale) + " >/dev/null";
  if (std::system(command.c_str()) != 0) std::fprintf(stderr, "cannot write the station: %s\n", command.c_str());
  for (const char* half : {"RESULT/0403", "DATA/0403"})
    for (const auto& e : fs::directory_iterator(s.root() / half)) {
      s.bytes += e.file_size();
      ++s.files;
    }
  return stations.emplace(scale, s).first->second;
}

struct Measured {
  double seconds = 0;
  uint64_t archiveBytes = 0;
  long peakKiB = 0;
};
std::map<std::string, Measured>& results() {
  static std::map<std::string, Measured> r;
  return r;
}

int32_t ZIPDLL_CALL quietCallback(ZipCallbackRecord*) { return 0; }

/// Runs `child` in a forked process; wall time and peak resident memory.
template <typename Child>
std::pair<double, long> inChild(Child child) {
  auto start = std::chrono::steady_clock::now();
  pid_t pid = ::fork();
  if (pid == 0) ::_exit(child());
  int status = 0;
  struct rusage usage {};
  ::wait4(pid, &status, 0, &usage);
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) std::fprintf(stderr, "child failed\n");
  return {seconds, usage.ru_maxrss};
}

void record(benchmark::State& state, const std::string& name, double seconds, long peak, const fs::path& archive) {
  state.SetIterationTime(seconds);
  Measured& m = results()[name];
  m.seconds += seconds / double(state.max_iterations);
  m.archiveBytes = fs::file_size(archive);
  m.peakKiB = std::max(m.peakKiB, peak);
  state.counters["archive_bytes"] = double(m.archiveBytes);
  state.counters["peak_KiB"] = double(m.peakKiB);
}

void BM_Engine(benchmark::State& state) {
  const int workers = int(state.range(0)), scale = int(state.range(1));
  const Station& station = stationOfScale(scale);
  static void* module = ::dlopen(TALVERO_BIN_DIR "/libzipdll.so", RTLD_NOW);
  auto exec = reinterpret_cast<ZipDllExecFn>(::dlsym(module, "ZipDllExec"));
  if (auto error = plat::posix::install((station.dir / "config").string())) {
    state.SkipWithError(error->c_str());
    return;
  }
  if (auto error = plat::posix::setCurrentHostDir((station.root() / "BACKUP").string())) {
    state.SkipWithError(error->c_str());
    return;
  }
  const fs::path archive = station.root() / "ARCHIVE" / "BENCH.ZIP";
  const std::string name = "engine, " + std::to_string(workers) + (workers == 1 ? " worker" : " workers");
  for (auto _ : state) {
    fs::remove(archive);
    auto [seconds, peak] = inChild([&] {
      ::setenv("ZIPDLL_THREADS", std::to_string(workers).c_str(), 1);
      std::vector<ZipMaskRecord> masks(kMasks.size());
      for (size_t i = 0; i < kMasks.size(); ++i) {
        masks[i] = ZipMaskRecord{};
        masks[i].mask = kMasks[i].c_str();
        masks[i].rootDirectory = "";
      }
      std::string zipName = "C:\\STATION\\ARCHIVE\\BENCH.ZIP", temp = "C:\\STATION\\ARCHIVE\\";
      ZipExecBlock block{};
      block.version = ZIPDLL_INTERFACE_VERSION;
      block.callback = &quietCallback;
      block.level = 9;
      block.addMode = -1;
      block.update = -1;
      block.maskCount = int32_t(masks.size());
      block.masks = masks.data();
      block.zipFileName = zipName.c_str();
      block.tempDirectory = temp.c_str();
      return exec(&block) == int32_t(station.files) ? 0 : 1;
    });
    record(state, name + ", scale " + std::to_string(scale), seconds, peak, archive);
  }
  state.SetBytesProcessed(int64_t(state.iterations() * station.bytes));
}

void BM_InfoZip(benchmark::State& state) {
  const int level = int(state.range(0)), scale = int(state.range(1));
  const Station& station = stationOfScale(scale);
  const fs::path archive = station.root() / "ARCHIVE" / "INFOZIP.ZIP";
  for (auto _ : state) {
    fs::remove(archive);
    auto [seconds, peak] = inChild([&] {
      if (::chdir(station.root().c_str()) != 0) return 1;
      std::string levelArg = "-" + std::to_string(level);
      ::execlp("sh", "sh", "-c",
               ("exec zip -q -X " + levelArg + " ARCHIVE/INFOZIP.ZIP RESULT/0403/* DATA/0403/*").c_str(),
               static_cast<char*>(nullptr));
      return 127;
    });
    record(state, "zip " + std::to_string(-level) + ", scale " + std::to_string(scale), seconds, peak, archive);
  }
  state.SetBytesProcessed(int64_t(state.iterations() * station.bytes));
}

const int kCores = int(std::max(2u, std::thread::hardware_concurrency()));
BENCHMARK(BM_Engine)->ArgsProduct({{1, kCores}, {10, 40}})->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InfoZip)->ArgsProduct({{9, 6}, {10, 40}})->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

void printSummary() {
  std::printf("\n%-32s %10s %12s %10s %12s\n", "packing the month", "seconds", "archive", "peak KiB", "zip -9 / it");
  for (int scale : {10, 40}) {
    auto nine = results().find("zip -9, scale " + std::to_string(scale));
    for (const auto& [name, m] : results()) {
      if (name.find("scale " + std::to_string(scale)) == std::string::npos) continue;
      double ratio = nine != results().end() && m.seconds > 0 ? nine->second.seconds / m.seconds : 0;
      std::printf("%-32s %10.3f %12llu %10ld %11.2fx\n", name.c_str(), m.seconds,
                  static_cast<unsigned long long>(m.archiveBytes), m.peakKiB, ratio);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  printSummary();
  for (int scale : {10, 40}) fs::remove_all(stationOfScale(scale).dir);
  return 0;
}
