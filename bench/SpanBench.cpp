// The multi-volume writer against a plain copy: WriteSpan of a large
// archive onto simulated removable media (folders of a removable drive with
// a Capacity) and `cp` of the same bytes, in the same run. Counters:
// span_ms, cp_ms and ratio = span / cp.
//
//   talvero-bench --benchmark_filter=WriteSpan
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/Ports.h"
#include "platform/RefusingUi.h"
#include "platform/posix/PosixPlatform.h"
#include "zip/Zip.h"

namespace fs = std::filesystem;

namespace {

/// Answers OK to every box and puts a fresh medium into A: first.
class SwappingUi : public plat::RefusingUi {
 public:
  fs::path media;
  int disks = 0;
  int messageBox(const std::string&, const std::string&, unsigned) override {
    fs::path next = media / ("disk" + std::to_string(++disks));
    fs::create_directories(next);
    if (!plat::volumes().changeMedium('A', next.string())) return plat::IDCANCEL;
    return plat::IDOK;
  }
};

/// A stored archive of `count` random files of `size` bytes each.
void writeArchive(const fs::path& file, int count, size_t size) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  std::string central;
  auto put16 = [](std::string& s, uint32_t v) {
    s += char(v & 0xFF);
    s += char((v >> 8) & 0xFF);
  };
  auto put32 = [&](std::string& s, uint32_t v) {
    put16(s, v & 0xFFFF);
    put16(s, v >> 16);
  };
  uint32_t x = 12345, offset = 0;
  std::string data(size, '\0');
  for (int i = 0; i < count; ++i) {
    for (auto& c : data) {
      x ^= x << 13, x ^= x >> 17, x ^= x << 5;
      c = char(x >> 24);
    }
    std::string name = "DATA/FILE" + std::to_string(i) + ".BIN";
    std::string local;
    // CRC left 0: the writer copies bytes, it does not check them.
    for (std::string* h : {&local, &central}) {
      put32(*h, h == &local ? 0x04034b50 : 0x02014b50);
      if (h == &central) put16(*h, 20);
      put16(*h, 20), put16(*h, 0), put16(*h, 0), put16(*h, 0), put16(*h, 0x5821);
      put32(*h, 0), put32(*h, uint32_t(size)), put32(*h, uint32_t(size));
      put16(*h, uint32_t(name.size())), put16(*h, 0);
      if (h == &central) put16(*h, 0), put16(*h, 0), put16(*h, 0), put32(*h, 0), put32(*h, offset);
      *h += name;
    }
    out << local << data;
    offset += uint32_t(local.size() + size);
  }
  std::string end;
  put32(end, 0x06054b50), put16(end, 0), put16(end, 0), put16(end, count), put16(end, count);
  put32(end, uint32_t(central.size())), put32(end, offset), put16(end, 0);
  out << central << end;
}

double millisecondsOf(const std::chrono::steady_clock::time_point& start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Arguments: archive size in MiB, medium capacity in KiB.
void BM_WriteSpanVsCopy(benchmark::State& state) {
  const int mebibytes = int(state.range(0));
  const uint64_t capacity = uint64_t(state.range(1)) * 1024;
  char pattern[] = "/tmp/talvero-spanbench-XXXXXX";
  const fs::path dir = ::mkdtemp(pattern);
  fs::create_directories(dir / "c");
  fs::create_directories(dir / "config");
  writeArchive(dir / "c" / "SRC.ZIP", mebibytes * 4, 256 * 1024);

  // Keep whatever the other benchmarks installed.
  const fs::path oldCwd = fs::current_path();
  if (!plat::ports().fs) (void)plat::posix::install((dir / "config").string());
  const auto oldDrives = plat::posix::drives();
  plat::Ui* oldUi = plat::ports().ui;
  SwappingUi ui;
  plat::ports().ui = &ui;
  (void)plat::posix::setCurrentHostDir((dir / "c").string());
  (void)plat::posix::setDrives({{'C', (dir / "c").string(), plat::DRIVE_FIXED, std::nullopt},
                                {'A', "", plat::DRIVE_REMOVABLE, capacity}});

  double spanTotal = 0, copyTotal = 0;
  for (auto _ : state) {
    fs::remove_all(dir / "media");
    fs::remove_all(dir / "copy");
    fs::create_directories(dir / "copy");
    ui.media = dir / "media";
    ui.disks = 0;
    auto start = std::chrono::steady_clock::now();
    TZip zip;
    zip.SetZipFileName("C:\\SRC.ZIP");
    bool written = zip.WriteSpan("A:\\SET.ZIP", 0, 0);
    double span = millisecondsOf(start);
    if (!written) state.SkipWithError("WriteSpan failed");

    start = std::chrono::steady_clock::now();
    std::string cp = "cp '" + (dir / "c" / "SRC.ZIP").string() + "' '" + (dir / "copy").string() + "/'";
    if (std::system(cp.c_str()) != 0) state.SkipWithError("cp failed");
    double copy = millisecondsOf(start);
    state.SetIterationTime((span + copy) / 1000);
    spanTotal += span;
    copyTotal += copy;
  }
  state.counters["disks"] = ui.disks;
  state.counters["span_ms"] = spanTotal / double(state.iterations());
  state.counters["cp_ms"] = copyTotal / double(state.iterations());
  state.counters["ratio"] = copyTotal > 0 ? spanTotal / copyTotal : 0;

  plat::ports().ui = oldUi;
  (void)plat::posix::setDrives(oldDrives);
  fs::current_path(oldCwd);
  fs::remove_all(dir);
}

}  // namespace

BENCHMARK(BM_WriteSpanVsCopy)
    ->Args({64, 1424})    // 64 MiB onto 1.44 MB diskettes
    ->Args({64, 16384})   // 64 MiB onto 16 MiB sticks
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
