/*
 * Lays out a complete station tree on disk and answers a report of it, one line per item.
 * writeStation checks the options and the target, then writeTree works out the range of months and
 * gives each to a MonthWriter, which passes every file that sampleMonth generates through
 * writeFile and setTime. One random generator, seeded once, is shared by the months in order and
 * then by the training runs, so reordering those calls changes the generated contents. Errors
 * during writing travel as exceptions and become a failure value only in writeStation.
 */
#include "tools/make-station/SampleStation.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <random>
#include <stdexcept>

#include "tools/make-station/SampleFiles.h"

namespace fs = std::filesystem;

namespace station {

namespace {

// Sets the file's modification time to a local time.
void setTime(const fs::path& file, int year, int month, int day, int hour, int minute) {
  // std::tm counts years from 1900 and months from 0: March 2004 goes in as 104 and 2.
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  // -1 lets mktime find out whether daylight saving applies on that date; a fixed 0 would put
  // summer files an hour off where it is observed.
  tm.tm_isdst = -1;
  const std::time_t t = std::mktime(&tm);
  // The first entry is the access time, the second the modification time; both get the same whole
  // second.
  const struct timespec times[2] = {{t, 0}, {t, 0}};
  if (::utimensat(AT_FDCWD, file.c_str(), times, 0) != 0)
    throw std::runtime_error("cannot set the time of " + file.string() + ": " + std::strerror(errno));
}

// Creates missing parent folders itself, so callers may name a file in a folder nobody has made
// yet, such as SIMUL/DATA/OLD. An existing file is replaced.
void writeFile(const fs::path& file, const std::string& bytes) {
  fs::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closed before the test because buffered bytes may reach the disk only now; the one check below
  // then covers a failed open, write or flush.
  out.close();
  if (!out) throw std::runtime_error("cannot write " + file.string());
}

struct MonthTally {
  unsigned soundings = 0, files = 0;
  unsigned long long bytes = 0;
};

// Writes one month's files into its folders, as the station's software
// leaves them.
class MonthWriter {
 public:
  // Keeps references to the options and the generator, so both must outlive the writer. Drawing
  // from the shared generator moves it on for the next month.
  MonthWriter(const StationOptions& o, int year, int month, std::mt19937& rng)
      : o_(o), year_(year), month_(month), rng_(rng) {
    const fs::path root = o.dir / kStationFolder;
    // Without byYears this is empty and adds no folder level: March 2004 goes to RESULT/0403,
    // otherwise to RESULT/2004/0403.
    const std::string yearFolder = o.byYears ? std::to_string(year) : std::string();
    const std::string monthFolder = twoDigits(year) + twoDigits(month);
    results_ = root / "RESULT" / yearFolder / monthFolder;
    raw_ = root / "DATA" / yearFolder / monthFolder;
    fs::create_directories(results_);
    fs::create_directories(raw_);
  }

  // Meant to be called once per writer: the callback adds to the file and byte counts, which a
  // second call would not start from zero.
  MonthTally write() {
    tally_.soundings = sampleMonth(o_.stationIndex, year_, month_, static_cast<unsigned>(o_.scale), rng_,
                                   [&](const MonthFile& f) {
                                     const fs::path file = (f.raw ? raw_ : results_) / f.name;
                                     writeFile(file, f.bytes);
                                     // Has to follow writeFile, since writing sets the
                                     // modification time to the present.
                                     setTime(file, year_, month_, f.day, f.hour, f.minute);
                                     ++tally_.files;
                                     tally_.bytes += f.bytes.size();
                                   });
    return tally_;
  }

  const fs::path& resultsFolder() const { return results_; }
  const fs::path& rawFolder() const { return raw_; }

 private:
  const StationOptions& o_;
  int year_, month_;
  std::mt19937& rng_;
  fs::path results_, raw_;
  MonthTally tally_;
};

// Writes three training soundings of the 12 o'clock term and one stray older file. Their file
// times are not set, so they keep the moment of writing.
void writeTraining(const fs::path& root, const StationOptions& o, int year, int month,
                   std::mt19937& rng) {
  const std::string id = twoDigits(year) + twoDigits(month);
  for (int day : {5, 12, 20}) {
    const Sounding s{o.stationIndex, year, month, day, 12};
    // The "1" is the term digit for hour 12: 5 March 2004 gives 0403051T. The stray file below has
    // hour 0 and therefore "0T".
    const std::string name = id + twoDigits(day) + "1T";
    writeFile(root / "SIMUL/RESULT" / (name + ".RE1"), resultText(s, 20, false, rng));
    writeFile(root / "SIMUL/DATA" / (name + ".ST1"), startText(s, rng));
    writeFile(root / "SIMUL/DATA" / (name + ".TL1"), telemetryFile(s, 300, rng));
    writeFile(root / "SIMUL/DATA" / (name + ".CR1"), coordinateFile(s, 150, rng));
  }
  // A training run the software left in a folder of its own.
  const Sounding old{o.stationIndex, year, month, 1, 0};
  writeFile(root / "SIMUL/DATA/OLD" / (id + "010T.TL1"), telemetryFile(old, 100, rng));
}

// The relative paths count from the configuration folder, so they must match the root and media
// folders that writeTree creates beside it.
std::string drivesIni() {
  return "; Drive table of the sample station (folders relative to this one).\n"
         "[C:]\n"
         "Path=../root\n"
         "Type=fixed\n"
         "\n"
         "; The diskette drive; point it at ../media/disk2 to change the diskette.\n"
         "[A:]\n"
         "Path=../media/disk1\n"
         "Type=removable\n"
         "Capacity=1457664\n"
         "\n"
         "; The host's whole tree, as Wine's Z:, so the temporary folder is on a drive.\n"
         "[Z:]\n"
         "Path=/\n"
         "Type=fixed\n";
}

// The year-folder setting comes from the same option that MonthWriter builds its paths from, so
// the program's settings and the tree on disk agree.
std::string talveroIni(const StationOptions& o) {
  const std::string text =
      "; Настройки архивации данных (пример станции)\r\n"
      "[Установки]\r\n"
      "По годам=" + std::string(o.byYears ? "1" : "0") + "\r\n"
      "\r\n"
      "[Сохранение]\r\n"
      "Сохранение=1\r\n"
      "Путь=A:\\\r\n"
      "Сырые=1\r\n"
      "Запрос сырых=1\r\n"
      "Сырые отдельно=1\r\n"
      "\r\n"
      "; Архивы собираются в промежуточной папке на диске C: и переносятся на дискету.\r\n"
      "; ZIPDLL=папка модуля сжатия (без ключа: рядом с программой)\r\n"
      "[Архивация]\r\n"
      "Архивация=1\r\n"
      "SPAN=0\r\n"
      "Промежуточный=C:\\STATION\\ARCHIVE\\\r\n"
      "Путь=A:\\\r\n"
      "Очистка=0\r\n"
      "Сырые=1\r\n"
      "Запрос сырых=1\r\n"
      "Сырые отдельно=1\r\n"
      "\r\n"
      "[Удаление]\r\n"
      "Все=0\r\n"
      "Сырые=1\r\n"
      "Корзина=1\r\n";
  // The literals are UTF-8 and are converted as a whole at the end; any text added above needs a
  // place in Windows-1251.
  return ansi(text);
}

// A station is only written where it can spoil nothing.
plat::Status checkTarget(const fs::path& dir) {
  // writeStation calls this outside its try block, so the queries use the overloads that report
  // through ec instead of raising.
  std::error_code ec;
  if (!fs::exists(dir, ec)) return {};
  if (!fs::is_directory(dir, ec)) return plat::failure(dir.string() + " exists and is not a folder", dir.string());
  if (!fs::is_empty(dir, ec))
    return plat::failure(dir.string() + " is not empty; a station is only written into a new folder", dir.string());
  return {};
}

// One decimal, never plain bytes: 512 gives "0.5 KB" and 1536 gives "1.5 KB". Megabytes start at
// exactly 1048576 bytes.
std::string human(unsigned long long bytes) {
  char buf[32];
  if (bytes >= 1024 * 1024)
    std::snprintf(buf, sizeof buf, "%.1f MB", bytes / (1024.0 * 1024.0));
  else
    std::snprintf(buf, sizeof buf, "%.1f KB", bytes / 1024.0);
  return buf;
}

// Writes the whole tree into a checked target; raises what fails.
std::vector<std::string> writeTree(const StationOptions& o) {
  int year = o.lastYear, month = o.lastMonth;
  // Only the year decides whether the default applies; lastMonth is ignored when lastYear is 0.
  if (year == 0) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    year = local.tm_year + 1900;
    // tm_mon counts from 0, so its value in April, 3, is already March as counted from 1.
    month = local.tm_mon;  // the month before this one (0 = December of last year)
    if (month == 0) {
      month = 12;
      --year;
    }
  }
  // The first month written.
  int firstYear = year, firstMonth = month - (o.months - 1);
  while (firstMonth < 1) {
    firstMonth += 12;
    --firstYear;
  }

  std::vector<std::string> report;
  const fs::path root = o.dir / kStationFolder;
  // Seeded once for the whole tree, not per month, so the months differ from each other while the
  // same seed and options repeat the same contents.
  std::mt19937 rng(o.seed);
  for (const char* folder : {"BACKUP", "RESULT", "DATA", "ARCHIVE", "SIMUL/RESULT", "SIMUL/DATA"})
    fs::create_directories(root / folder);
  report.push_back("station root   " + root.string() + "  (C:\\STATION\\)");
  report.push_back("program folder " + (o.dir / kProgramFolder).string());

  unsigned long long total = 0;
  for (int i = 0, y = firstYear, m = firstMonth; i < o.months; ++i) {
    MonthWriter writer(o, y, m, rng);
    const MonthTally t = writer.write();
    total += t.bytes;
    char line[512];
    // The temporary strings and paths behind the c_str() calls live until snprintf returns, so
    // they must stay inside this call. A line longer than the buffer is cut, not overrun.
    std::snprintf(line, sizeof line, "month %04d-%02d  %u soundings, %u files, %s  (%s, %s)", y, m,
                  t.soundings, t.files, human(t.bytes).c_str(),
                  fs::relative(writer.resultsFolder(), o.dir).c_str(),
                  fs::relative(writer.rawFolder(), o.dir).c_str());
    report.push_back(line);
    if (++m > 12) {
      m = 1;
      ++y;
    }
  }
  // Comes after the months so that its draws from rng leave their contents alone. year and month
  // still name the last month, because the loop counts in y and m.
  writeTraining(root, o, year, month, rng);
  report.push_back("training runs  " + (root / "SIMUL").string());

  for (const char* disk : {"media/disk1", "media/disk2"}) fs::create_directories(o.dir / disk);
  report.push_back("diskettes      " + (o.dir / "media").string() + "/disk1 (in A:), disk2");

  const fs::path config = o.dir / kConfigFolder;
  writeFile(config / "AE_STN.INI", "[STATION]\r\nINDEX=" + std::to_string(o.stationIndex) + "\r\n");
  writeFile(config / "TALVERO.INI", talveroIni(o));
  writeFile(config / "DRIVES.INI", drivesIni());
  report.push_back("configuration  " + config.string() + "  (AE_STN.INI index " +
                   std::to_string(o.stationIndex) + ", TALVERO.INI, DRIVES.INI)");

  // Carries the same index as AE_STN.INI above, so another stationIndex changes both together.
  writeFile(o.dir / "start.answers",
            "# Passes the operator check of the first activation.\nok\ntext " +
                std::to_string(o.stationIndex) + "\n");
  report.push_back("answers        " + (o.dir / "start.answers").string());
  // Counts the monthly files only; training runs and configuration are not in the total.
  report.push_back("data in all    " + human(total));
  return report;
}

}  // namespace

plat::Expected<std::vector<std::string>> writeStation(const StationOptions& o) {
  // main limits these too, but other callers rely on this test: with 0 months the first month
  // would fall after the last, and a negative scale would turn into a huge unsigned factor.
  if (o.months < 1 || o.scale < 1) return plat::failure("months and scale must be at least 1");
  // Runs before anything is created, so a refused target stays as it was.
  if (auto target = checkTarget(o.dir); !target.ok()) return target.error();
  // The writers below raise (std::filesystem does anyway); what failed is
  // answered here like the checks above.
  try {
    return writeTree(o);
  } catch (const std::exception& e) {
    return plat::failure(e.what());
  }
}

}  // namespace station
