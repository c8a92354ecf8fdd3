// The scenario station's preparations and checks that go through the
// platform's ports, alike on every platform.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <random>

#include "ScenarioRunner.h"
#include "platform/DateTime.h"
#include "platform/Ports.h"
#include "tools/make-station/SampleFiles.h"

namespace scenarios {

namespace fsys = std::filesystem;

namespace {

// Goes both into the station's INI file and into the sample generator. DriverWay.cpp writes the
// same number into its answers file, so the two must change together.
constexpr const char* kIndex = "27612";

int32_t stamp(int year, int month, int day) {
  return plat::dateTimeToFileDate(plat::encodeDateTime({year, month, day, 12, 0, 0, 0}));
}

// The sample month of the station, file by file; its counts.
SampleMonth forEachSampleFile(unsigned scale, const std::function<void(const station::MonthFile&)>& take) {
  // Counting and writing share this one walk with its fixed seed, so sampleMonthCounts() gives the
  // numbers that Station::sampleMonth() really writes at the same scale. Drawing from the
  // generator in another order, or seeding it differently, would change the sample files.
  SampleMonth counts;
  std::mt19937 rng(1);
  station::sampleMonth(static_cast<unsigned>(std::stoul(kIndex)), 2004, 3, scale, rng,
                       [&](const station::MonthFile& file) {
                         take(file);
                         ++(file.raw ? counts.raw : counts.results);
                       });
  return counts;
}

}  // namespace

SampleMonth sampleMonthCounts(unsigned scale) {
  return forEachSampleFile(scale, [](const station::MonthFile&) {});
}

// `tmp` and `ports` are already built here, in that order, since `ports` is initialised from
// `tmp`; their declarations must not be swapped.
Station::Station(const std::string& settings) {
  tmp.write("config/AE_STN.INI", std::string("[STATION]\nINDEX=") + kIndex + "\n");
  tmp.write("config/TALVERO.INI", settings);
  make("c/STATION/RESULT/0403");
  make("c/STATION/DATA/0403");
}

// One name serves in two spellings: "DATA\0403\X.ST1" is written as c/STATION/DATA/0403/X.ST1 and
// then dated as C:\STATION\DATA\0403\X.ST1. The dating follows the write, which would otherwise
// leave the current time on the file.
std::string Station::put(const std::string& relative, const std::string& bytes) {
  std::string hostRelative = relative;
  std::replace(hostRelative.begin(), hostRelative.end(), '\\', '/');
  write("c/STATION/" + hostRelative, bytes);
  const std::string path = "C:\\STATION\\" + relative;
  age(path, 2004, 3, 10);
  return path;
}

// A failed ASSERT returns from this function only: the test is marked failed, but callers such as
// put() carry on.
void Station::age(const std::string& path, int year, int month, int day) {
  ASSERT_TRUE(plat::fs().setFileAge(path, stamp(year, month, day))) << path;
}

void Station::attributes(const std::string& path, uint32_t attr) {
  ASSERT_TRUE(plat::fs().setAttributes(path, attr)) << path;
}

std::string Station::saved(const std::string& relative, const std::string& bytes) {
  const std::string path = put(relative, bytes);
  // Size and checksum are taken from the bytes handed to put(), not read back from the file, so
  // the mark describes the content that was meant to be written.
  const auto crc = ::crc32(0L, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size()));
  EXPECT_TRUE(plat::fs().markSaved(path, {static_cast<int64_t>(bytes.size()), static_cast<uint32_t>(crc)}))
      << path << ": " << plat::lastError().message;
  return path;
}

// put() dates the file 10 March, so the April date has to be set after it. The attributes come
// last, because a read-only file can refuse a later change of its time.
void Station::marker(const char* name) {
  const std::string path = put(std::string("ARCHIVE\\2004\\200403") + name, "");
  age(path, 2004, 4, 1);
  attributes(path, plat::FILE_ATTRIBUTE_READONLY | plat::FILE_ATTRIBUTE_HIDDEN | plat::FILE_ATTRIBUTE_SYSTEM);
}

SampleMonth Station::sampleMonth(unsigned scale) {
  return forEachSampleFile(scale, [this](const station::MonthFile& file) {
    const char* folder = file.raw ? "DATA\\0403\\" : "RESULT\\0403\\";
    // Replaces the date given by put() with the sounding's own day.
    age(put(folder + file.name, file.bytes), 2004, 3, file.day);
  });
}

bool Station::exists(const std::string& path) { return plat::fs().fileExists(path) || plat::fs().directoryExists(path); }

uint32_t Station::attributesOf(const std::string& path) { return plat::fs().getAttributes(path); }

std::vector<std::string> Station::tree(const std::string& relativeHost) const {
  std::vector<std::string> names;
  const fsys::path folder = testing_support::pathOfUtf8(host(relativeHost));
  std::error_code ec;
  // The error code overloads keep a missing folder from throwing: it gives an empty list. An error
  // on the way ends the walk with the names found so far. Folders are listed as well as files.
  for (fsys::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    names.push_back(testing_support::utf8Of(fsys::relative(it->path(), folder), true));
  // Directory iteration has no specified order, so the names are sorted to compare equal on every
  // host.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace scenarios
