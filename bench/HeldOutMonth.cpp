/*
 * Generates one month of synthetic radiosonde files for a station from a seed. For each day and
 * each of two terms, writeMonth draws an Atmosphere, flies a balloon through it with fly, and
 * turns the resulting samples into text and binary files that MonthWriter stores and counts. A
 * term may have two launches, the first bursting early; both fly through the same atmosphere. All
 * randomness comes from one Random passed along by reference, so adding, dropping or moving a
 * single draw changes every value drawn after it.
 */
#include "bench/HeldOutMonth.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <stdexcept>
#include <vector>

namespace fs = std::filesystem;

namespace heldout {

namespace {

constexpr double kPi = 3.14159265358979323846;
// In m/s² and J/(kg·K); fly uses both to lower the pressure with height.
constexpr double kGravity = 9.80665, kGasConstant = 287.05;
constexpr unsigned kStation = 34122;
constexpr double kStationLat = 51.67, kStationLon = 39.17, kStationHeight = 149.0;

/// splitmix64: the same numbers on every platform and standard library.
class Random {
 public:
  explicit Random(uint64_t seed) : state_(seed) {}
  uint64_t next() {
    // The state relies on unsigned wrap-around; the shifts and multiplications below only scramble
    // a copy of it.
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // Keeps the upper 53 bits, as many as a double holds exactly, so the result lies in 0..1 and
  // never reaches 1.
  double uniform() { return double(next() >> 11) * 0x1.0p-53; }
  double between(double low, double high) { return low + (high - low) * uniform(); }
  double normal() {
    // Box-Muller transform. The floor keeps log away from 0, and each call costs two draws because
    // the second normal value the method could give is not kept.
    double u = std::max(uniform(), 1e-300), v = uniform();
    return std::sqrt(-2.0 * std::log(u)) * std::cos(2 * kPi * v);
  }
  // count must not be 0, since it is the divisor.
  size_t index(size_t count) { return size_t(next() % count); }

 private:
  uint64_t state_;
};

/// UTF-8 text as Windows-1251 (Cyrillic, °, №; everything here has a place in it).
std::string ansi(const std::string& utf8) {
  std::string out;
  for (size_t i = 0; i < utf8.size();) {
    unsigned char c = static_cast<unsigned char>(utf8[i]);
    if (c < 0x80) {
      out += char(c);
      ++i;
      continue;
    }
    unsigned code = 0;
    // Only two-byte and three-byte sequences are told apart, which covers the texts here. "№" is
    // E2 84 96: 2, then 0x84, then 0x2116, written below as B9.
    size_t length = (c & 0xF0) == 0xE0 ? 3 : 2;
    code = length == 3 ? c & 0x0F : c & 0x1F;
    for (size_t k = 1; k < length && i + k < utf8.size(); ++k) code = (code << 6) | (utf8[i + k] & 0x3F);
    i += length;
    // А..я is one unbroken run in both encodings, so an offset is enough: я (0x44F) becomes 0xFF.
    // Ё and ё lie outside the run and need their own cases.
    if (code >= 0x410 && code <= 0x44F) out += char(0xC0 + (code - 0x410));
    else if (code == 0x401) out += char(0xA8);
    else if (code == 0x451) out += char(0xB8);
    else if (code == 0xB0) out += char(0xB0);
    else if (code == 0x2116) out += char(0xB9);
    else out += '?';
  }
  return out;
}

/// printf into a string.
std::string format(const char* pattern, ...) {
  char buffer[512];
  va_list args;
  va_start(args, pattern);
  // vsnprintf returns the length the whole text would have had, or a negative number on error. The
  // clamp turns these into a text cut at 511 bytes or an empty one.
  int n = std::vsnprintf(buffer, sizeof buffer, pattern, args);
  va_end(args);
  return std::string(buffer, size_t(std::clamp(n, 0, int(sizeof buffer) - 1)));
}

/// A text line in Windows-1251 with the station software's CR LF.
std::string line(const std::string& utf8) { return ansi(utf8) + "\r\n"; }

// Callers name T explicitly, because its size fixes the width of the field in the file.
template <typename T>
void put(std::string& out, T value) {
  char bytes[sizeof(T)];
  std::memcpy(bytes, &value, sizeof(T));  // little-endian hosts, as the station's PCs
  out.append(bytes, sizeof(T));
}

// Values outside the 16-bit range stick at 0 or 65535 instead of wrapping round.
uint16_t counts(double value) { return uint16_t(std::clamp(std::lround(value), 0l, 65535l)); }

/// One sounding's atmosphere: smooth profiles with the day's own features.
struct Atmosphere {
  // Pressure is in hPa, temperature in °C, humidity in percent, speeds in m/s and directions in
  // degrees.
  double surfacePressure, surfaceTemperature, surfaceHumidity;
  double tropopauseKm, inversion;
  std::array<double, 3> waveAmplitude, waveLengthKm, wavePhase;
  double cloudBaseKm, cloudTopKm;
  double jetKm, jetSpeed, baseDirection, turnPhase;

  // The midnight term draws an inversion and the noon term does not, so the two consume different
  // numbers of draws from the shared generator.
  Atmosphere(Random& r, int day, int termHour) {
    surfacePressure = 1002 + 7 * std::sin(day / 4.0) + 3 * r.normal();
    surfaceTemperature = 19 + 4 * std::sin(day / 5.0 + 1) + (termHour == 12 ? 6 : 0) + 1.5 * r.normal();
    surfaceHumidity = std::clamp(75 - (termHour == 12 ? 20 : 0) + 8 * r.normal(), 30.0, 98.0);
    tropopauseKm = 11.5 + 0.8 * r.normal();
    inversion = termHour == 0 ? r.between(1, 5) : 0;
    for (size_t i = 0; i < 3; ++i) {
      waveAmplitude[i] = r.between(0.3, 1.4);
      waveLengthKm[i] = r.between(0.8, 4.5);
      wavePhase[i] = r.between(0, 2 * kPi);
    }
    cloudBaseKm = r.between(0.8, 3.5);
    // Drawn as a thickness above the base, so the top can never fall below it.
    cloudTopKm = cloudBaseKm + r.between(0.3, 2.0);
    jetKm = r.between(9, 12.5);
    jetSpeed = r.between(12, 45);
    baseDirection = r.between(200, 320);
    turnPhase = r.between(0, 2 * kPi);
  }

  double temperature(double zKm) const {
    // Cools by 6.5 °C per km up to the tropopause, then holds, and warms again from 2 km above it.
    // With 20 °C at the surface and a tropopause at 11.5 km this gives -54.75 °C there and -46.95
    // °C at 20 km, before the waves are added.
    double t = zKm < tropopauseKm ? surfaceTemperature - 6.5 * zKm : surfaceTemperature - 6.5 * tropopauseKm;
    if (zKm > tropopauseKm + 2) t += 1.2 * (zKm - tropopauseKm - 2);
    for (size_t i = 0; i < 3; ++i)
      t += waveAmplitude[i] * std::sin(2 * kPi * zKm / waveLengthKm[i] + wavePhase[i]);
    // The first term is 0 at the ground and peaks at exactly +inversion at 0.4 km; the second is
    // -inversion at the ground and fades quickly. Together they put cold air under a warm layer,
    // and at noon both vanish.
    t += inversion * (zKm / 0.4) * std::exp(1 - zKm / 0.4) - inversion * std::exp(-zKm / 0.15);
    return t;
  }
  double humidity(double zKm) const {
    double u = surfaceHumidity * std::exp(-zKm / 3.2) + 4;
    // The cloud layer's edges are a few tens of metres thick.
    double inCloud = 0.5 * (std::tanh((zKm - cloudBaseKm) / 0.04) - std::tanh((zKm - cloudTopKm) / 0.06));
    // Adding weight * (target - u) blends towards the target: weight 0 leaves u alone and 1
    // replaces it. The tropopause step below works the same way.
    u += inCloud * (95 + 3 * std::sin(zKm * 9) - u);
    double above = 0.5 * (1 + std::tanh((zKm - tropopauseKm) / 0.3));
    u += above * (3 + 2 * std::exp(-std::max(0.0, zKm - tropopauseKm)) - u);
    // The lower bound keeps the logarithm in dewPoint defined.
    return std::clamp(u, 1.0, 100.0);
  }
  double windSpeed(double zKm) const {
    // A steady increase plus a bell-shaped jet. At the core of a 30 m/s jet at 11 km this is 2.5 +
    // 13.2 + 30 = 45.7 m/s.
    double f = 2.5 + 1.2 * zKm + jetSpeed * std::exp(-std::pow((zKm - jetKm) / 2.8, 2));
    return zKm > 20 ? f * std::exp(-(zKm - 20) / 12) + 4 : f;
  }
  double windDirection(double zKm) const {
    // A base of 200..320 with a swing of 35 stays within 165..355, so the wind never turns through
    // north.
    return std::fmod(baseDirection + 35 * std::sin(zKm / 5.5 + turnPhase) + 360, 360.0);
  }
};

// Magnus formula solved for the dew point; u must be above 0. At 100 % the logarithm is 0 and the
// result is t itself.
double dewPoint(double t, double u) {
  double g = std::log(u / 100) + 17.62 * t / (243.12 + t);
  return 243.12 * g / (17.62 - g);
}

/// One sample of the flight as measured (with the sensors' noise).
struct Sample {
  // heightM, lat and lon are the balloon's true path; pressure, temperature, humidity and wind
  // carry noise, and dew is computed from the noisy pair.
  double seconds, pressure, heightM, temperature, humidity, dew, direction, speed;
  double lat, lon, vEast, vNorth, vUp;
};

/// Flies the balloon through `air` until it bursts at `burstKm`.
std::vector<Sample> fly(const Atmosphere& air, double burstKm, double step, Random& r) {
  // Steps the balloon forward by `step` seconds at a time. A sample is stored before the move, so
  // the last one lies below burstKm. The result is empty only if burstKm is not above the
  // station's height.
  std::vector<Sample> flight;
  double z = kStationHeight, p = air.surfacePressure, t = 0, x = 0, y = 0;
  double phase = r.between(0, 2 * kPi);
  double sensorTemperature = air.temperature(0);
  while (z < burstKm * 1000) {
    double zKm = z / 1000, w = 5.2 + 0.4 * std::sin(t / 250 + phase) + 0.15 * r.normal();
    double temperature = air.temperature(zKm);
    double ff = air.windSpeed(zKm), dd = air.windDirection(zKm) * kPi / 180;
    // Direction is where the wind comes from, hence the minus signs: 270° gives u = +ff and v = 0.
    double u = -ff * std::sin(dd), v = -ff * std::cos(dd);
    // The sensor follows the air with a lag of a few seconds.
    sensorTemperature += (temperature - sensorTemperature) * std::min(1.0, step / 3.0);
    Sample s;
    s.seconds = t;
    s.pressure = p + 0.08 * r.normal();
    s.heightM = z;
    s.temperature = sensorTemperature + 0.04 * r.normal();
    s.humidity = std::clamp(air.humidity(zKm) + 0.7 * r.normal(), 1.0, 100.0);
    s.dew = dewPoint(s.temperature, s.humidity);
    // The noise goes into the reported wind only; the drift below uses u and v, so errors do not
    // build up in the position.
    s.vEast = u + 0.25 * r.normal();
    s.vNorth = v + 0.25 * r.normal();
    s.vUp = w;
    s.speed = std::hypot(s.vEast, s.vNorth);
    // Reverses the conversion above: 10 m/s eastward gives -90, and adding 360 before fmod makes
    // it 270.
    s.direction = std::fmod(std::atan2(-s.vEast, -s.vNorth) * 180 / kPi + 360, 360.0);
    s.lat = kStationLat + y / 111320.0;
    s.lon = kStationLon + x / (111320.0 * std::cos(kStationLat * kPi / 180));
    flight.push_back(s);
    double dz = w * step;
    // Barometric step over dz with the true air temperature in kelvin, not the lagging sensor's.
    // It has to come before z changes, as both belong to the same layer.
    p *= std::exp(-kGravity * dz / (kGasConstant * (temperature + 273.15)));
    z += dz;
    x += u * step;
    y += v * step;
    t += step;
  }
  return flight;
}

// year to termHour name the term, while launchTime is the real moment in UTC; number is 1, or 2
// for a repeated launch.
struct Launch {
  int year, month, day, termHour, number;
  time_t launchTime;
  std::string probeSerial;
};

std::string dateText(const Launch& l) { return format("%02d.%02d.%04d", l.day, l.month, l.year); }
// gmtime_r keeps the text in UTC, matching the timegm in writeMonth, whatever the host's time
// zone.
std::string clockText(time_t t) {
  struct tm tm {};
  gmtime_r(&t, &tm);
  return format("%02d:%02d:%02d", tm.tm_hour, tm.tm_min, tm.tm_sec);
}

std::string header(const Launch& l, const char* title) {
  std::string out = line(title);
  out += line(format("Станция %u  Верхнереченск  %.2f с.ш. %.2f в.д.  %.0f м", kStation, kStationLat, kStationLon,
                     kStationHeight));
  out += line("Дата " + dateText(l) + "  Срок " + format("%02d", l.termHour) + " ч ВСВ  Выпуск " +
              format("%d", l.number) + " в " + clockText(l.launchTime));
  out += line("Зонд МРЗ-3А № " + l.probeSerial);
  return out;
}

std::string levelsTable(const Launch& l, const std::vector<Sample>& flight) {
  std::string out = header(l, "Результаты обработки радиозондирования");
  out += line("");
  out += line("  Время   Давл.  Высота   Темп. Влаж.  Точка  Напр. Скор.");
  out += line("      с     гПа       м      °C     %  росы°C   град   м/с");
  for (const Sample& s : flight)
    out += format("%7.1f %7.1f %7.0f %7.1f %5.0f %7.1f %6.0f %5.1f\r\n", s.seconds, s.pressure, s.heightM,
                  s.temperature, s.humidity, s.dew, s.direction, s.speed);
  out += line("Конец таблицы");
  return out;
}

// The rows are plain ASCII, so they skip ansi and carry their own CR LF.
std::string levelRow(const Sample& s) {
  return format("%7.1f %7.0f %6.1f %4.0f %6.1f %4.0f %4.0f\r\n", s.pressure, s.heightM, s.temperature, s.humidity,
                s.dew, s.direction, s.speed);
}

std::string editedTable(const Launch& l, const std::vector<Sample>& flight, const Atmosphere& air) {
  std::string out = header(l, "Телеграмма: стандартные и особые уровни");
  out += line("   Давл.  Высота  Темп. Влаж  Точка Напр Скор");
  out += line("Стандартные изобарические поверхности");
  // Never set back: the levels are listed from high to low pressure, so each search goes on where
  // the last one stopped. With 995 hPa at the surface, the first sample serves as the 1000 hPa
  // row.
  size_t next = 0;
  for (double level : {1000, 925, 850, 700, 500, 400, 300, 250, 200, 150, 100, 70, 50, 30, 20, 10}) {
    while (next < flight.size() && flight[next].pressure > level) ++next;
    // The balloon burst before this level, so the lower pressures after it are left out too.
    if (next >= flight.size()) break;
    out += levelRow(flight[next]);
  }
  out += line("Особые точки по температуре и влажности");
  // Index of the last point kept; the next line to test against starts there.
  size_t kept = 0;
  for (size_t i = 1; i + 1 < flight.size(); ++i) {
    const Sample &a = flight[kept], &b = flight[i + 1], &s = flight[i];
    // Position of s between a and b by height; the floor of 1 m guards the division. With 10.0 °C
    // at 1000 m and 9.0 °C at 1100 m, 9.5 is expected at 1050 m, so 10.2 is off by 0.7 and the
    // point is kept.
    double along = (s.heightM - a.heightM) / std::max(1.0, b.heightM - a.heightM);
    if (std::fabs(s.temperature - (a.temperature + along * (b.temperature - a.temperature))) > 0.6 ||
        std::fabs(s.humidity - (a.humidity + along * (b.humidity - a.humidity))) > 12) {
      out += levelRow(s);
      kept = i;
    }
  }
  auto tropopause = std::find_if(flight.begin(), flight.end(),
                                 [&](const Sample& s) { return s.heightM / 1000 >= air.tropopauseKm; });
  // A flight that burst below the tropopause finds no such sample, and the block is left out.
  if (tropopause != flight.end()) out += line("Тропопауза") + levelRow(*tropopause);
  auto strongest = std::max_element(flight.begin(), flight.end(),
                                    [](const Sample& a, const Sample& b) { return a.speed < b.speed; });
  if (strongest != flight.end()) out += line("Максимальный ветер") + levelRow(*strongest);
  out += line(format("Наибольшая высота %.0f м", flight.empty() ? 0.0 : flight.back().heightM));
  return out;
}

std::string telemetry(const Launch& l, const std::vector<Sample>& flight, Random& r) {
  std::string out = "TLM1";
  put<uint16_t>(out, 3);
  put<uint16_t>(out, 32);
  put<uint32_t>(out, kStation);
  put<uint32_t>(out, uint32_t(l.launchTime));
  // These change once per sample, not per second, so a smaller step makes them run faster in
  // flight time.
  double inside = 24 + r.normal(), battery = 9300 + 40 * r.normal();
  double reference = 45000 + 30 * r.normal(), drift = r.between(-0.02, 0.02);
  uint32_t frame = 0;
  for (const Sample& s : flight) {
    // The probe's inside cools slowly towards the air.
    inside += (s.temperature - inside) / 900;
    battery -= 0.11 + 0.002 * r.normal();
    size_t start = out.size();
    put<uint32_t>(out, frame++);
    // Linear scaling to a raw count: -50 °C gives 32768 - 9000 = 23768 before noise.
    put<uint16_t>(out, counts(32768 + 180 * s.temperature + 3 * r.normal()));
    put<uint16_t>(out, counts(8000 + 300 * s.humidity + 4 * r.normal()));
    put<uint16_t>(out, counts(s.pressure * 50 + 2 * r.normal()));
    put<uint16_t>(out, counts(reference + drift * s.seconds + 6 * std::sin(s.seconds / 900) + 1.5 * r.normal()));
    put<uint16_t>(out, counts(15000 - 8 * inside + 1.5 * r.normal()));
    put<uint16_t>(out, counts(battery + 3 * r.normal()));
    put<int16_t>(out, int16_t(std::lround(100 * inside)));
    // Degrees are scaled to km along each axis, then the height is added. The 1 + inside the
    // logarithm keeps it from going negative near the station.
    double distanceKm = std::hypot((s.lat - kStationLat) * 111.3, (s.lon - kStationLon) * 69.1) + s.heightM / 1000;
    put<uint16_t>(out, counts(230 - 25 * std::log10(1 + distanceKm) + 2 * r.normal()));
    put<float>(out, float(s.temperature));
    put<float>(out, float(s.humidity));
    put<uint16_t>(out, uint16_t(r.uniform() < 0.003 ? 1 : 0));
    uint16_t sum = 0;
    // Adds up the frame's bytes from its number on, modulo 65536, before the sum itself is
    // appended. The cast stops bytes above 127 from counting as negative. With the sum, a frame is
    // 32 bytes, the number also written in the header.
    for (size_t i = start; i < out.size(); ++i) sum = uint16_t(sum + static_cast<unsigned char>(out[i]));
    put<uint16_t>(out, sum);
  }
  return out;
}

std::string positions(const Launch& l, const std::vector<Sample>& flight, Random& r) {
  std::string out = "GPS1";
  put<uint16_t>(out, 2);
  put<uint16_t>(out, 24);
  put<uint32_t>(out, kStation);
  put<uint32_t>(out, uint32_t(l.launchTime));
  for (const Sample& s : flight) {
    // Fixed-point fields: tenths of a second, 1e-7 degree, centimetres and cm/s. Latitude 51.67
    // becomes 516700000, which fits in 32 bits. A record is 24 bytes, as the header also says.
    put<uint32_t>(out, uint32_t(std::lround(s.seconds * 10)));
    put<int32_t>(out, int32_t(std::lround((s.lat + 2e-6 * r.normal()) * 1e7)));
    put<int32_t>(out, int32_t(std::lround((s.lon + 2e-6 * r.normal()) * 1e7)));
    put<int32_t>(out, int32_t(std::lround((s.heightM + 1.5 * r.normal()) * 100)));
    put<int16_t>(out, int16_t(std::lround(s.vEast * 100)));
    put<int16_t>(out, int16_t(std::lround(s.vNorth * 100)));
    put<int16_t>(out, int16_t(std::lround(s.vUp * 100)));
    put<uint8_t>(out, uint8_t(7 + r.index(6)));
    put<uint8_t>(out, uint8_t(r.uniform() < 0.01 ? 2 : 0));
  }
  return out;
}

const char* const kOperators[] = {"Ковалёва Н.А.", "Степанов И.Г.", "Жукова Е.В.", "Мельников С.П."};

std::string launchRecord(const Launch& l, const std::vector<Sample>& flight, Random& r) {
  std::string out = line("[Выпуск]");
  out += line(format("Станция=%u", kStation));
  out += line("Дата=" + dateText(l));
  out += line(format("Срок=%02d", l.termHour));
  out += line(format("Номер выпуска=%d", l.number));
  out += line("Время выпуска=" + clockText(l.launchTime));
  out += line("Зонд=МРЗ-3А");
  out += line("Номер зонда=" + l.probeSerial);
  out += line(format("Оболочка=БП-%d", r.index(2) ? 800 : 500));
  out += line(format("Подъёмная сила=%d г", 1400 + int(r.index(12)) * 10));
  out += line(format("Частота передатчика=%.2f МГц", 1680 + r.between(-4, 4)));
  out += line("[Наземная проверка]");
  out += line(format("Температура эталон=%.2f", flight.empty() ? 0.0 : flight.front().temperature));
  out += line(format("Поправка температуры=%.2f", 0.1 * r.normal()));
  out += line(format("Поправка влажности=%.1f", 0.8 * r.normal()));
  out += line(format("Поправка давления=%.1f", 0.3 * r.normal()));
  out += line("Результат=годен");
  out += line("[Обработка]");
  out += line(format("Последний кадр=%zu", flight.size()));
  out += line(format("Наибольшая высота=%.0f", flight.empty() ? 0.0 : flight.back().heightM));
  out += line("Версия программы=4.12");
  out += line(std::string("Оператор=") + kOperators[r.index(4)]);
  return out;
}

std::string groundCheck(const Sample& surface, Random& r) {
  std::string out = line(" Сек   Т эт.  Т зонд  Влаж   Давл.");
  // The probe starts 0.6 °C too warm and loses 5 % of the difference per row: 0.57 in the first,
  // about 0.006 in the last.
  double tProbe = surface.temperature + 0.6;
  for (int s = 0; s < 90; ++s) {
    tProbe += (surface.temperature - tProbe) * 0.05;
    out += format("%4d %7.2f %7.2f %5.1f %7.1f\r\n", s, surface.temperature + 0.02 * r.normal(),
                  tProbe + 0.03 * r.normal(), surface.humidity + 0.5 * r.normal(), surface.pressure + 0.1 * r.normal());
  }
  return out;
}

const char* const kNotes[] = {
    "Выпуск в штатном режиме.",
    "Облачность 8 баллов, слоисто-кучевая, нижняя граница около 900 м.",
    "Ветер у земли порывистый, выпуск с подветренной стороны.",
    "Кратковременные сбои приёма телеметрии на удалении более 150 км.",
    "Наземная проверка с повторной калибровкой датчика влажности.",
    "Ясно, видимость более 10 км.",
    "Слабый дождь, оболочка обработана.",
};

// firstBurstM above 0 means the term had a repeated launch; 0 leaves the burst line out.
std::string note(const Launch& l, double firstBurstM, Random& r) {
  std::string out = line("Срок " + dateText(l) + format(" %02d ВСВ", l.termHour));
  if (firstBurstM > 0)
    out += line(format("Разрыв оболочки первого выпуска на высоте %.0f м, выполнен повторный выпуск.", firstBurstM));
  // n is drawn once, giving 1 to 3 remarks; each is picked independently, so one may appear twice.
  for (size_t i = 0, n = 1 + r.index(3); i < n; ++i) out += line(kNotes[r.index(std::size(kNotes))]);
  out += line(std::string("Оператор ") + kOperators[r.index(4)]);
  return out;
}

int daysIn(int year, int month) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  // month must be 1..12. A century year is leap only if 400 divides it: February has 29 days in
  // 2000 and 28 in 1900.
  return month == 2 && leap ? 29 : kDays[(month - 1) % 12];
}

// Both folders must exist before the first write, and the WrittenMonth must outlive the writer,
// which holds a reference to it.
class MonthWriter {
 public:
  MonthWriter(const fs::path& resultDir, const fs::path& dataDir, WrittenMonth& written)
      : resultDir_(resultDir), dataDir_(dataDir), written_(written) {}

  void write(bool result, const std::string& name, const std::string& bytes, time_t modified) {
    fs::path path = (result ? resultDir_ : dataDir_) / name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    // Closing first lets the check below see errors from the final flush, and keeps a late flush
    // from overwriting the modification time set afterwards.
    out.close();
    if (!out) throw std::runtime_error("cannot write " + path.string());
    struct timespec times[2] = {{modified, 0}, {modified, 0}};
    ::utimensat(AT_FDCWD, path.c_str(), times, 0);
    ++written_.files;
    written_.bytes += bytes.size();
  }

 private:
  fs::path resultDir_, dataDir_;
  WrittenMonth& written_;
};

}  // namespace

WrittenMonth writeMonth(const MonthOptions& o) {
  WrittenMonth written;
  written.yymm = format("%02d%02d", o.year % 100, o.month);
  const fs::path resultDir = o.stationDir / "RESULT" / written.yymm, dataDir = o.stationDir / "DATA" / written.yymm;
  fs::create_directories(resultDir);
  fs::create_directories(dataDir);
  MonthWriter writer(resultDir, dataDir, written);

  // The multiplication spreads neighbouring seeds far apart, wrapping at 64 bits; seed 0 starts at
  // 17.
  Random r(o.seed * 0x2545F4914F6CDD1Dull + 17);
  // One sample a second makes about 42 MB; larger months sample faster.
  const double step = 1.0 / std::max(0.02, o.megabytes / 41.8);
  const int days = daysIn(o.year, o.month);

  std::vector<bool> relaunched(size_t(days) * 2, false);
  // Two slots per day, midnight then noon. The six draws may hit the same slot, so a month has one
  // to six repeated launches.
  for (int i = 0; i < 6; ++i) relaunched[r.index(relaunched.size())] = true;

  for (int day = 1; day <= days; ++day)
    for (int termHour : {0, 12}) {
      // Year, month, day and term: noon on 31 May 2024 gives "24053112".
      const std::string base = written.yymm + format("%02d%02d", day, termHour);
      struct tm term {};
      term.tm_year = o.year - 1900;
      term.tm_mon = o.month - 1;
      term.tm_mday = day;
      term.tm_hour = termHour;
      const time_t termTime = timegm(&term);
      Atmosphere air(r, day, termHour);
      const bool twice = relaunched[size_t(day - 1) * 2 + (termHour ? 1 : 0)];
      double firstBurstM = 0;
      // The launch falls 30 to just over 20 minutes before the term: 11:30:00 to 11:39:59 for
      // noon. For midnight that is the evening before, while the date written in the files stays
      // the term's.
      Launch l{o.year, o.month, day, termHour, 1, termTime - 1800 + time_t(r.index(600)), ""};
      for (int number = 1; number <= (twice ? 2 : 1); ++number) {
        l.number = number;
        l.probeSerial = format("%07u", unsigned(1000000 + r.index(9000000)));
        // Counted from the first launch, 60 to 80 minutes later.
        if (number == 2) l.launchTime += 3600 + time_t(r.index(1200));
        const bool early = twice && number == 1;
        const double burstKm = early ? r.between(3, 9) : r.between(27, 33);
        std::vector<Sample> flight = fly(air, burstKm, step, r);
        if (early) firstBurstM = flight.empty() ? 0 : flight.back().heightM;
        // Five minutes after the last sample. The files' modification times are offsets from this,
        // in the order of the work: raw data, results, edited table, note; the ground check is
        // dated ten minutes before launch.
        const time_t done = l.launchTime + time_t(flight.empty() ? 0 : flight.back().seconds) + 300;
        const std::string digit = format("%d", number);
        writer.write(false, base + ".GC" + digit, groundCheck(flight.front(), r), l.launchTime - 600);
        writer.write(false, base + ".ST" + digit, launchRecord(l, flight, r), done);
        writer.write(false, base + ".TL" + digit, telemetry(l, flight, r), done);
        writer.write(false, base + ".CR" + digit, positions(l, flight, r), done);
        writer.write(true, base + ".RE" + digit, levelsTable(l, flight), done + 120);
        writer.write(true, base + ".ED" + digit, editedTable(l, flight, air), done + 900);
        // Written with the last launch only and named without a digit, so a term has one note, and
        // firstBurstM is known by then.
        if (number == (twice ? 2 : 1)) writer.write(true, base + ".CMT", note(l, firstBurstM, r), done + 1200);
      }
    }
  return written;
}

}  // namespace heldout
