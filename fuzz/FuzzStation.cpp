/*
 * Gives the process one temporary host folder and shows it to the platform layer as drives C: and
 * A:. The first call of instance() makes the folder, installs the platform over it, then sets the
 * drive table and the Ui; later calls get the same station, so files and the inserted diskette
 * stay from one input to the next until replaced or cleared. A refused install or drive table
 * aborts the process.
 */
#include "fuzz/FuzzStation.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "platform/Ports.h"
#include "platform/posix/PosixPlatform.h"

namespace fuzz {

int FuzzUi::messageBox(const std::string& text, const std::string&, unsigned) {
  ++boxes;
  return answer ? answer(text) : plat::IDCANCEL;
}

FuzzStation& FuzzStation::instance() {
  static FuzzStation station;
  return station;
}

FuzzStation::FuzzStation() {
  char pattern[] = "/tmp/talvero-fuzz-XXXXXX";
  if (!::mkdtemp(pattern)) std::abort();
  folder_ = pattern;
  std::filesystem::create_directories(folder_ / "c");
  if (!plat::posix::install((folder_ / "config").string()).ok()) std::abort();
  if (!plat::posix::setDrives({{'C', cFolder().string(), plat::DRIVE_FIXED, std::nullopt},
                               {'A', "", plat::DRIVE_REMOVABLE, kDisketteCapacity}})
           .ok())
    std::abort();
  plat::ports().ui = &ui_;
}

FuzzStation::~FuzzStation() {
  std::error_code ec;
  std::filesystem::remove_all(folder_, ec);
}

std::filesystem::path FuzzStation::disk(int n) const {
  auto path = folder_ / ("disk" + std::to_string(n));
  std::filesystem::create_directories(path);
  return path;
}

void FuzzStation::insert(int n) {
  if (!plat::volumes().changeMedium('A', n > 0 ? disk(n).string() : std::string())) std::abort();
}

void FuzzStation::clearDisks() {
  insert(0);
  for (const auto& entry : std::filesystem::directory_iterator(folder_)) {
    // Only the diskette folders are emptied; "c" and "config" lie beside them and must survive.
    if (entry.path().filename().string().rfind("disk", 0) != 0) continue;
    for (const auto& file : std::filesystem::directory_iterator(entry.path())) std::filesystem::remove_all(file);
  }
}

FuzzUi& FuzzStation::ui() {
  ui_.answer = nullptr;
  ui_.boxes = 0;
  return ui_;
}

void FuzzStation::writeFile(const std::filesystem::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // The flush brings a failed open or write to light here.
  if (!out.flush()) std::abort();
}

}  // namespace fuzz
