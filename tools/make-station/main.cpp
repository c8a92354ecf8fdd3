// talvero-make-station: writes a sample workstation (see SampleStation.h).

#include <charconv>
#include <cstring>
#include <iostream>
#include <string>

#include "tools/make-station/SampleStation.h"

namespace {

// The defaults in parentheses repeat the initial values of StationOptions and have to be changed
// along with them.
const char* const kUsage =
    "Usage: talvero-make-station DIR [--months N] [--scale N] [--by-years] [--seed N]\n"
    "                            [--last-month YYYY-MM] [--index N]\n"
    "\n"
    "Writes a sample station into DIR (missing or empty): the workstation tree\n"
    "under DIR/root/STATION, the configuration folder DIR/config and diskettes\n"
    "under DIR/media. Run the program in DIR/root/STATION/BACKUP with\n"
    "TALVERO_CONFIG_DIR=DIR/config.\n"
    "\n"
    "  --months N            months of data, ending with the last month (3)\n"
    "  --scale N             size factor of the data files (1; 5 is about a real month)\n"
    "  --by-years            month folders inside year folders (По годам=1)\n"
    "  --seed N              seed of the generated contents (1)\n"
    "  --last-month YYYY-MM  the last month written (the month before this one)\n"
    "  --index N             the station index in AE_STN.INI (27612)\n";

// Accepts only text that is a number to its last character: "12x" stops at the x and fails, as do
// an empty text, a leading space or plus sign, and a value too large for int.
bool number(const std::string& text, int& value) {
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size();
}

// Answers the exit status so that main can return it directly; 2 sets a wrong call apart from 1, a
// station that could not be written.
int usage(const std::string& message) {
  std::cerr << "talvero-make-station: " << message << "\n\n" << kUsage;
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  station::StationOptions o;
  bool haveDir = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // Takes the word after the option and steps i past it, so the loop does not read it again as a
    // folder. On failure i stays put.
    auto value = [&](int& out) {
      if (i + 1 >= argc || !number(argv[i + 1], out)) return false;
      ++i;
      return true;
    };
    // Seed and index are unsigned in the options; they are read as int first so that a negative
    // number can be refused before the cast.
    int n = 0;
    if (arg == "--help" || arg == "-h") {
      std::cout << kUsage;
      return 0;
    } else if (arg == "--by-years") {
      o.byYears = true;
    } else if (arg == "--months") {
      if (!value(o.months) || o.months < 1 || o.months > 240) return usage("--months wants 1..240");
    } else if (arg == "--scale") {
      if (!value(o.scale) || o.scale < 1 || o.scale > 1000) return usage("--scale wants 1..1000");
    } else if (arg == "--seed") {
      if (!value(n) || n < 0) return usage("--seed wants a number");
      o.seed = static_cast<unsigned>(n);
    } else if (arg == "--index") {
      if (!value(n) || n < 0) return usage("--index wants a number");
      o.stationIndex = static_cast<unsigned>(n);
    } else if (arg == "--last-month") {
      // A missing value becomes an empty string, which the length test refuses before v[4] is
      // read. "2004-03" splits into 2004 and 3.
      const std::string v = i + 1 < argc ? argv[++i] : "";
      if (v.size() != 7 || v[4] != '-' || !number(v.substr(0, 4), o.lastYear) ||
          !number(v.substr(5), o.lastMonth) || o.lastYear < 1980 || o.lastMonth < 1 ||
          o.lastMonth > 12)
        return usage("--last-month wants YYYY-MM");
    } else if (!arg.empty() && arg[0] == '-') {
      return usage("unknown option " + arg);
    } else if (haveDir) {
      return usage("only one folder may be given");
    } else {
      // Made absolute at once, so the paths in the report are full ones.
      o.dir = std::filesystem::absolute(arg);
      haveDir = true;
    }
  }
  // Tested after the loop because the folder may stand before, between or after the options.
  if (!haveDir) return usage("no folder given");

  const auto report = station::writeStation(o);
  if (!report.ok()) {
    std::cerr << "talvero-make-station: " << report.error().message << "\n";
    return 1;
  }
  for (const auto& line : *report) std::cout << line << "\n";
  return 0;
}
