// Contents of a sample station's data files: what the station's sounding
// software writes per sounding. Deterministic for a given random source.
//
// Record files (.TL?, .CR?) have a 15-byte header, the record size as a
// little-endian uint16 at offset 15, then fixed-size records:
//   telemetry (.TL?)   24-byte records: uint32 second of flight, float32
//                      pressure (hPa), temperature (°C), humidity (%),
//                      uint16 two sensor frequencies, flags, checksum;
//   coordinates (.CR?) 16-byte records: uint32 second, float32 azimuth,
//                      elevation (degrees), slant range (km).
// Text files (.RE?, .ED?, .CMT, .ST?) are Windows-1251 with CR LF.
#pragma once

#include <cstdint>
#include <functional>
#include <random>
#include <string>

namespace station {

inline constexpr uint16_t kTelemetryRecordSize = 24;
inline constexpr uint16_t kCoordinateRecordSize = 16;
inline constexpr size_t kRecordHeaderSize = 17;

struct Sounding {
  unsigned stationIndex = 0;
  int year = 0, month = 0, day = 0;
  int termHour = 0;  // 0 or 12 (UTC)
};

/// A record file: header (kind tag, station, date) and `records` records of
/// `recordSize` bytes each, filled by the kind's generator.
std::string telemetryFile(const Sounding& s, unsigned records, std::mt19937& rng);
std::string coordinateFile(const Sounding& s, unsigned records, std::mt19937& rng);
/// A record file with only `records` all-zero records (an aborted sounding).
std::string bareRecordFile(const Sounding& s, uint16_t recordSize, unsigned records);

/// Processing results: `levels` rows of the standard and significant levels.
std::string resultText(const Sounding& s, unsigned levels, bool edited, std::mt19937& rng);
/// The sounding's start record (probe, ground check).
std::string startText(const Sounding& s, std::mt19937& rng);
/// An operator's note.
std::string noteText(const Sounding& s, std::mt19937& rng);

/// UTF-8 text as Windows-1251 (the texts here all have a place in it).
std::string ansi(const std::string& utf8);

/// A number's last two digits ("04" of 2004).
std::string twoDigits(int n);

/// One file of a sample month, as the sounding software writes it.
struct MonthFile {
  bool raw = false;       // raw data (DATA\yymm\) or a result (RESULT\yymm\)
  std::string name;       // "0403011A.TL1": yymm, day, term digit, sounding letter
  std::string bytes;
  int day = 0, hour = 0, minute = 0;  // when it was written, local time
};

/// The files of one month in the order the station writes them: two
/// soundings a day, terms 00 and 12, a few missed (letter 'A': .ST1, .TL1,
/// .CR1, .RE1, sometimes .ED1 and .CMT); and three aborted ones (letter
/// 'B'): day 3 term 0 with empty record files (17 and 33 bytes), day 17
/// term 1 with a one-record .TL1 (41 bytes, empty) and a two-record .CR1
/// (49 bytes, not empty), day 24 term 0 with a two-record .TL1 (65 bytes)
/// and a .CR1 cut short inside its header (12 bytes). `scale` multiplies
/// the records and levels (5 is about a real month). Answers the number of
/// whole soundings.
unsigned sampleMonth(unsigned stationIndex, int year, int month, unsigned scale, std::mt19937& rng,
                     const std::function<void(const MonthFile&)>& take);

}  // namespace station
