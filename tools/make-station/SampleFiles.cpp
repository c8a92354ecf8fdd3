/*
 * Makes up the files that a month of balloon soundings leaves at a station: binary telemetry and
 * coordinate records, and texts in Windows-1251. sampleMonth runs a MonthComposer, which walks the
 * days and terms, has the content functions build each file's bytes and hands the finished file to
 * the caller's callback. All random values come from the caller's one generator, so the order of
 * the draws is part of the result: one draw added or moved changes everything generated after it.
 */
#include "tools/make-station/SampleFiles.h"

#include <cmath>
#include <numbers>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <utility>

#include "platform/CodePage.h"

namespace station {

namespace {

// Gives 0 to n - 1. For n = 0 it returns 0 without drawing, so the generator does not advance.
unsigned pick(std::mt19937& rng, unsigned n) { return n == 0 ? 0 : rng() % n; }
// Spreads evenly over -amplitude to +amplitude, both ends included: a draw of 0 gives -amplitude,
// 10000 gives 0 and 20000 gives +amplitude.
double jitter(std::mt19937& rng, double amplitude) {
  return (static_cast<double>(rng() % 20001) / 10000.0 - 1.0) * amplitude;
}

// Low byte first whatever the host's byte order: 0x1234 is written as 34 12.
void putU16(std::string& out, uint16_t v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>(v >> 8);
}
void putU32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}
// Copies the float's bit pattern instead of converting its value, then writes it low byte first
// like the integers.
void putF32(std::string& out, float f) {
  uint32_t bits;
  std::memcpy(&bits, &f, sizeof bits);
  putU32(out, bits);
}

// 15 header bytes: kind tag (3), format version, station index (uint32),
// year - 1900, month, day, term hour, 3 reserved; then the record size.
std::string header(const char* tag, const Sounding& s, uint16_t recordSize) {
  // Takes exactly three characters, so a tag must not be shorter.
  std::string out(tag, 3);
  out += '\x01';
  putU32(out, s.stationIndex);
  // One byte holds the years 1900 to 2155; 2004 is stored as 104.
  out += static_cast<char>(s.year - 1900);
  out += static_cast<char>(s.month);
  out += static_cast<char>(s.day);
  out += static_cast<char>(s.termHour);
  out.append(3, '\0');
  putU16(out, recordSize);
  return out;
}

// Text beyond 255 bytes is cut off, and Cyrillic letters take two bytes each in UTF-8. Strings
// must be passed as c_str(), since the arguments go straight to snprintf.
std::string format(const char* fmt, auto... args) {
  char buf[256];
  std::snprintf(buf, sizeof buf, fmt, args...);
  return buf;
}

std::string dateText(const Sounding& s) {
  return format("%02d.%02d.%04d", s.day, s.month, s.year);
}

// Month runs from 1 to 12. Century years are leap years only when divisible by 400: February has
// 29 days in 2000 but 28 in 1900.
int daysIn(int year, int month) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

// Hands each file of the month to `take`, named and dated as the station
// names and dates them.
class MonthComposer {
 public:
  // Keeps references to the generator and the callback, so both must outlive the composer. The
  // prefix is year and month, "0403" for March 2004.
  MonthComposer(unsigned stationIndex, int year, int month, unsigned scale, std::mt19937& rng,
                const std::function<void(const MonthFile&)>& take)
      : stationIndex_(stationIndex), year_(year), month_(month), scale_(scale), rng_(rng), take_(take),
        prefix_(twoDigits(year) + twoDigits(month)) {}

  // Returns the number of complete soundings; missed terms and the aborted launches added at the
  // end are not counted.
  unsigned compose() {
    for (int day = 1; day <= daysIn(year_, month_); ++day) {
      for (int term : {0, 12}) {
        if (rng_() % 25 == 0) continue;  // a missed term
        sounding(day, term);
      }
    }
    // Three aborted launches leave files with two, one or no records, so readers meet nearly empty
    // data every month.
    aborted(3, 0, [&](const Sounding& s) {
      put(true, s, "TL1", bareRecordFile(s, kTelemetryRecordSize, 0), 1, 50);
      put(true, s, "CR1", bareRecordFile(s, kCoordinateRecordSize, 1), 1, 50);
    });
    aborted(17, 12, [&](const Sounding& s) {
      put(true, s, "TL1", bareRecordFile(s, kTelemetryRecordSize, 1), 1, 50);
      put(true, s, "CR1", bareRecordFile(s, kCoordinateRecordSize, 2), 1, 50);
    });
    aborted(24, 0, [&](const Sounding& s) {
      put(true, s, "TL1", bareRecordFile(s, kTelemetryRecordSize, 2), 1, 50);
      // Twelve bytes end inside the header, just after the term hour, so this file lacks even its
      // record size.
      put(true, s, "CR1", bareRecordFile(s, kCoordinateRecordSize, 0).substr(0, 12), 1, 50);
    });
    return soundings_;
  }

 private:
  void put(bool raw, const Sounding& s, const char* ext, std::string bytes, int hoursAfter, int minute) {
    MonthFile file;
    file.raw = raw;
    // For 3 March 2004, term 0, first launch, this gives "0403030A" plus the extension. letter_
    // must be set before the call, as it keeps a second launch of the same term from reusing the
    // name.
    file.name = prefix_ + twoDigits(s.day) + (s.termHour == 0 ? '0' : '1') + letter_ + "." + ext;
    file.bytes = std::move(bytes);
    file.day = s.day;
    // Not carried over into the next day: the latest value used is 12 + 2 = 14.
    file.hour = s.termHour + hoursAfter;
    file.minute = minute;
    take_(file);
  }

  void sounding(int day, int term) {
    const Sounding s{stationIndex_, year_, month_, day, term};
    letter_ = 'A';
    ++soundings_;
    put(true, s, "ST1", startText(s, rng_), 0, 5);
    // Telemetry has one record per second and coordinates one per two seconds, so 1100 and 550
    // records cover the same 1100 s of flight.
    put(true, s, "TL1", telemetryFile(s, 1100 * scale_ + rng_() % 300, rng_), 1, 45);
    put(true, s, "CR1", coordinateFile(s, 550 * scale_ + rng_() % 150, rng_), 1, 45);
    // Shared by the result and its edited form so that both have the same number of levels; their
    // values are drawn separately.
    const unsigned levels = 30 * scale_ + rng_() % 10;
    put(false, s, "RE1", resultText(s, levels, false, rng_), 1, 55);
    if (rng_() % 3 == 0) put(false, s, "ED1", resultText(s, levels, true, rng_), 2, 30);
    if (rng_() % 8 == 0) put(false, s, "CMT", noteText(s, rng_), 2, 40);
  }

  template <class WriteRecords>
  void aborted(int day, int term, WriteRecords writeRecords) {
    // Skips days the month does not have. The days used above exist in every month.
    if (day > daysIn(year_, month_)) return;
    const Sounding s{stationIndex_, year_, month_, day, term};
    letter_ = 'B';
    put(true, s, "ST1", startText(s, rng_), 0, 20);
    writeRecords(s);
  }

  unsigned stationIndex_;
  int year_, month_;
  unsigned scale_;
  std::mt19937& rng_;
  const std::function<void(const MonthFile&)>& take_;
  std::string prefix_;
  char letter_ = 'A';
  unsigned soundings_ = 0;
};

}  // namespace

std::string twoDigits(int n) { return format("%02d", n % 100); }

unsigned sampleMonth(unsigned stationIndex, int year, int month, unsigned scale, std::mt19937& rng,
                     const std::function<void(const MonthFile&)>& take) {
  return MonthComposer(stationIndex, year, month, scale, rng, take).compose();
}

// A failed conversion means a text in this program uses a character outside the code page, hence
// logic_error.
std::string ansi(const std::string& utf8) {
  auto converted = plat::utf8ToCp1251(utf8);
  if (!converted) throw std::logic_error("text without a Windows-1251 form: " + utf8);
  return *converted;
}

// Each record's fields add up to 24 bytes. The header announces kTelemetryRecordSize, so a change
// of fields must change that constant too.
std::string telemetryFile(const Sounding& s, unsigned records, std::mt19937& rng) {
  std::string out = header("TLM", s, kTelemetryRecordSize);
  out.reserve(out.size() + records * kTelemetryRecordSize);
  const double ground = 990.0 + jitter(rng, 25.0);
  const double groundT = (s.month >= 5 && s.month <= 9 ? 15.0 : -8.0) + jitter(rng, 8.0);
  for (unsigned i = 0; i < records; ++i) {
    const double height = i * 5.5;  // metres, about 5.5 m/s ascent
    const double p = ground * std::exp(-height / 7400.0);
    // The two branches meet at 11000 m, where 0.0065 * 11000 = 71.5; above that the temperature
    // stays constant.
    const double t = height < 11000 ? groundT - 0.0065 * height : groundT - 71.5;
    const double u = std::max(1.0, 80.0 - height / 250.0 + jitter(rng, 4.0));
    const size_t start = out.size();
    putU32(out, i);
    putF32(out, static_cast<float>(p));
    putF32(out, static_cast<float>(t + jitter(rng, 0.2)));
    putF32(out, static_cast<float>(u));
    // The offsets keep both values positive before the unsigned cast: at -56.5 degrees this one is
    // 7000 - 565 = 6435 plus 0 to 7.
    putU16(out, static_cast<uint16_t>(7000 + t * 10 + pick(rng, 8)));
    putU16(out, static_cast<uint16_t>(4000 + u * 20 + pick(rng, 8)));
    putU16(out, static_cast<uint16_t>(pick(rng, 50) == 0 ? 0x0004 : 0x0001));
    uint16_t sum = 0;
    // Sums the bytes of this record only, from `start` up to the sum field. The cast to uint8_t
    // matters because a signed char would make bytes from 0x80 up count as negative.
    for (size_t k = start; k < out.size(); ++k) sum = static_cast<uint16_t>(sum + static_cast<uint8_t>(out[k]));
    putU16(out, sum);
  }
  return out;
}

std::string coordinateFile(const Sounding& s, unsigned records, std::mt19937& rng) {
  std::string out = header("CRD", s, kCoordinateRecordSize);
  out.reserve(out.size() + records * kCoordinateRecordSize);
  const double drift = 200.0 + pick(rng, 140);  // wind direction the balloon drifts to
  for (unsigned i = 0; i < records; ++i) {
    const double seconds = i * 2.0;  // one fix every two seconds
    // Height and ground distance are in kilometres. At 600 s they are 3.3 and 7.77, giving an
    // elevation of about 23 degrees and a slant range of about 8.44.
    const double height = seconds * 5.5 / 1000.0;
    const double ground = seconds * (0.008 + height * 0.0015);
    putU32(out, static_cast<uint32_t>(seconds));
    putF32(out, static_cast<float>(std::fmod(drift + jitter(rng, 3.0) + 360.0, 360.0)));
    // The floor of 0.01 applies only to the first fix, where height and distance are both 0 and
    // the elevation comes out as 0.
    putF32(out, static_cast<float>(std::atan2(height, std::max(ground, 0.01)) * 180.0 / std::numbers::pi));
    putF32(out, static_cast<float>(std::hypot(height, ground)));
  }
  return out;
}

std::string bareRecordFile(const Sounding& s, uint16_t recordSize, unsigned records) {
  // Any size other than the coordinate one gets the telemetry tag. The zeroed records still carry
  // a matching byte sum, as their bytes add up to 0.
  std::string out = header(recordSize == kCoordinateRecordSize ? "CRD" : "TLM", s, recordSize);
  out.append(static_cast<size_t>(recordSize) * records, '\0');
  return out;
}

std::string resultText(const Sounding& s, unsigned levels, bool edited, std::mt19937& rng) {
  std::string out = format("СТАНЦИЯ %05u  ДАТА %s  СРОК %02d ВСВ%s\r\n", s.stationIndex,
                           dateText(s).c_str(), s.termHour, edited ? "  (РЕДАКТИРОВАНО)" : "");
  out += "   P,гПа    H,м     T,C    U,%   DD   FF,м/с\r\n";
  double p = 1000.0 + jitter(rng, 15.0);
  double t = (s.month >= 5 && s.month <= 9 ? 16.0 : -6.0) + jitter(rng, 6.0);
  for (unsigned i = 0; i < levels; ++i) {
    // Height follows from pressure, which falls by 7 % per level: 1000 hPa gives about 96 m, and a
    // start above 1013 hPa gives a slightly negative height.
    const double h = -7400.0 * std::log(p / 1013.0);
    out += format("%8.1f %6.0f %7.1f %5.0f %4u %6.1f\r\n", p, h, t,
                  std::max(2.0, 85.0 - i * 2.0 + jitter(rng, 5.0)), 180 + pick(rng, 180),
                  3.0 + i * 0.6 + jitter(rng, 2.0));
    p *= 0.93;
    t -= 1.4 + jitter(rng, 0.3);
  }
  out += format("ТРОПОПАУЗА %5.1f гПа\r\n", 220.0 + jitter(rng, 30.0));
  // The text is assembled in UTF-8 and converted once, here; converting parts earlier would mix
  // two encodings.
  return ansi(out);
}

std::string startText(const Sounding& s, std::mt19937& rng) {
  // The launch falls in the hour before the term, 23 for term 0 and 11 for term 12, at minute 15
  // to 44.
  std::string out = format("ВЫПУСК %s %02d:%02d\r\n", dateText(s).c_str(), s.termHour == 0 ? 23 : 11,
                           15 + pick(rng, 30));
  out += format("ЗОНД N %06u\r\n", 100000 + pick(rng, 900000));
  out += format("ПРИЗЕМНЫЕ: P=%.1f T=%.1f U=%u\r\n", 990.0 + jitter(rng, 20.0), jitter(rng, 15.0),
                50 + pick(rng, 45));
  out += "ПРОВЕРКА НА ЗЕМЛЕ: НОРМА\r\n";
  return ansi(out);
}

std::string noteText(const Sounding& s, std::mt19937& rng) {
  static const char* const kNotes[] = {
      "Повторный выпуск: обрыв связи на 3 мин.",
      "Оболочка заменена, выпуск задержан.",
      "Сильный ветер у земли, зонд ударился о мачту.",
      "Сбой приема на высоте 12 км, данные восстановлены.",
  };
  // The note is appended outside format, so its length is not bound by the buffer there. The
  // choice follows the array's size, so a new note needs no other change.
  return ansi(format("%s срок %02d: ", dateText(s).c_str(), s.termHour) +
              kNotes[pick(rng, std::size(kNotes))] + "\r\n");
}

}  // namespace station
