// A month of a fictitious upper-air station, written from a seed, on which
// the packers are compared. It has its own models of the atmosphere and of
// the probe, independent of talvero-make-station's samples, so the engine's
// settings are judged on data they were not chosen on.
//
// Per sounding (two a day, 00 and 12 UTC; a few soundings are launched a
// second time after an early burst, the second launch numbered 2):
//   RESULT/yymm/yymmddhh.RE1  the levels table at full resolution: time,
//                             pressure, height, temperature, humidity, dew
//                             point, wind, fixed-width text (Windows-1251,
//                             CR LF) with smooth profiles and sensor noise;
//   RESULT/yymm/yymmddhh.ED1  the edited table: standard and significant
//                             levels, tropopause, maximum wind;
//   RESULT/yymm/yymmddhh.CMT  the operator's note;
//   DATA/yymm/yymmddhh.TL1    binary telemetry: 32-byte frames of raw sensor
//                             counts with slowly drifting reference channels
//                             and noise, and the decoded values as float32;
//   DATA/yymm/yymmddhh.CR1    binary positions: 24-byte fixes (latitude,
//                             longitude, altitude, velocities);
//   DATA/yymm/yymmddhh.ST1    the launch record (probe, ground check);
//   DATA/yymm/yymmddhh.GC1    the ground check's readings, one a second.
// `megabytes` scales the sampling rate, so a larger month has the same
// files, each proportionally larger.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace heldout {

struct MonthOptions {
  std::filesystem::path stationDir;  // the station folder (RESULT, DATA below it)
  int year = 2011;
  int month = 7;
  uint64_t seed = 1;
  unsigned megabytes = 50;  // approximate size of the month
};

struct WrittenMonth {
  std::string yymm;  // the month's folder name, e.g. "1107"
  size_t files = 0;
  uint64_t bytes = 0;
};

/// Writes the month's RESULT and DATA folders below options.stationDir
/// (created when missing). Same options, same bytes.
WrittenMonth writeMonth(const MonthOptions& options);

}  // namespace heldout
