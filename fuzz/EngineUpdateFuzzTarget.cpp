// Fuzz entry function of the update of an existing archive (see
// FuzzTargets.h): the archive updated as "talvero-zip add" updates it (the
// component over the engine module, the engine's read of the old archive,
// the read-back of what it wrote), the result judged by a reader of its own
// (IndependentZipReader.h).
#include <utime.h>
#include <zlib.h>

#include <filesystem>
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include "fuzz/FuzzStation.h"
#include "fuzz/FuzzTargets.h"
#include "fuzz/IndependentZipReader.h"
#include "platform/Ports.h"
#include "zip/Zip.h"
#include "zip/ZipDlls.h"

namespace fuzz {

namespace {

namespace fs = std::filesystem;

constexpr const char* kArchive = "C:\\UPDATE.ZIP";
constexpr const char* kNewFileMask = "C:\\FUZZNEW\\NEW.TXT";
constexpr const char* kNewStoredName = "FUZZNEW/NEW.TXT";
const std::string kNewContent = "new raw data of 15 March 2004\n";

/// The update works in C:\ (its temporary files in C:\~TEMP): the
/// process's folder, the new file and the engine module are set once.
void prepare(FuzzStation& station) {
  static const bool prepared = [&station] {
    fs::create_directories(station.cFolder() / "FUZZNEW");
    FuzzStation::writeFile(station.cFolder() / "FUZZNEW" / "NEW.TXT", kNewContent);
    // A fixed time (15 March 2004): the run is the same for the same input.
    const utimbuf times{1079352000, 1079352000};
    if (::utime((station.cFolder() / "FUZZNEW" / "NEW.TXT").c_str(), &times) != 0) std::abort();
    fs::current_path(station.cFolder());
    // The component unloads the engine module after every run: held once
    // more here, it stays mapped, and libFuzzer's counters of its coverage
    // with it.
    const std::string module = plat::libraries().besideProgram(kZipDllName);
    if (module.empty() || !plat::libraries().load(module)) std::abort();
    return true;
  }();
  (void)prepared;
}

std::string readHost(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string shown(const std::string& name) {
  std::string out;
  for (const char c : name) out += (c >= 0x20 && c < 0x7F) ? c : '?';
  return "\"" + out + "\"";
}

/// The central record with its local header offset left out: the one field
/// a carried-over record changes.
std::string withoutOffset(const std::string& record) {
  return record.size() < 46 ? record : record.substr(0, 42) + record.substr(46);
}

/// What the update wrote, against the old archive as the independent reader
/// sees it: every old entry carried over byte for byte in its place (the
/// one of the new file's name, if any, replaced there), the new file after
/// them, every entry intact.
void checkAccepted(const std::string& input, const std::string& output, const TZip& zip) {
  const ReadArchive before = readIndependently(input);
  check(before.readable, "the update accepted an archive the independent reader refuses: " + before.why);
  const ReadArchive after = readIndependently(output);
  check(after.readable, "the updated archive is unreadable: " + after.why);
  for (const ReadEntry& entry : after.entries)
    check(entry.intact, "entry " + shown(entry.name) + " of the updated archive is damaged: " + entry.damage);

  // The engine knows an entry by its name with '/' for a backslash (ASCII
  // reads alike in every code page): the first of the new file's name is replaced.
  size_t replaced = before.entries.size();
  for (size_t i = 0; i < before.entries.size() && replaced == before.entries.size(); ++i) {
    std::string name = before.entries[i].name;
    std::replace(name.begin(), name.end(), '\\', '/');
    if (name == kNewStoredName) replaced = i;
  }
  const size_t expected = before.entries.size() + (replaced == before.entries.size() ? 1 : 0);
  check(after.entries.size() == expected, "the updated archive holds " + std::to_string(after.entries.size()) +
                                              " entries, the old one " + std::to_string(before.entries.size()) +
                                              " and one new");
  for (size_t i = 0; i < before.entries.size(); ++i) {
    if (i == replaced) continue;
    const ReadEntry& old = before.entries[i];
    const ReadEntry& carried = after.entries[i];
    check(withoutOffset(carried.centralRecord) == withoutOffset(old.centralRecord),
          "entry " + std::to_string(i) + " " + shown(old.name) + ": its central record changed on the way");
    check(carried.localRecord == old.localRecord,
          "entry " + std::to_string(i) + " " + shown(old.name) + ": its local record changed on the way");
  }
  const ReadEntry& added = after.entries[replaced == before.entries.size() ? expected - 1 : replaced];
  check(added.name == kNewStoredName, "the new file is stored as " + shown(added.name));
  check(added.size == kNewContent.size() &&
            added.crc == uint32_t(crc32(0L, reinterpret_cast<const Bytef*>(kNewContent.data()), uInt(kNewContent.size()))),
        "the new file's entry does not hold the file");

  // The component's own catalogue and read-back count the same.
  check(size_t(zip.Count()) == after.entries.size(), "the component catalogues " + std::to_string(zip.Count()) +
                                                          " entries, the independent reader " +
                                                          std::to_string(after.entries.size()));
  check(zip.LastReadBack && zip.LastReadBack->Entries.size() == after.entries.size(),
        "the component's read-back does not list every entry");
}

}  // namespace

ArchiveUpdate updateArchive(const uint8_t* data, size_t size) {
  FuzzStation& station = FuzzStation::instance();
  prepare(station);
  station.ui();  // every box answered Cancel
  const std::string input(reinterpret_cast<const char*>(data), size);
  const fs::path host = station.cFolder() / "UPDATE.ZIP";
  FuzzStation::writeFile(host, input);

  ArchiveUpdate update;
  std::string refusal;
  TZip zip;
  int32_t added = 0;
  try {
    zip.ShowProgressDialog = false;
    zip.AddOptions = 0x26;  // as talvero-zip add
    zip.SetZipFileName(kArchive);
    zip.FileSpecs = {kNewFileMask};
    added = zip.Add();
  } catch (const ZipException& e) {
    refusal = e.what();
  } catch (const std::runtime_error& e) {
    refusal = e.what();
  }
  update.archive = readHost(host);
  update.accepted = refusal.empty() && added > 0 && !zip.AddFailed;
  if (!update.accepted) {
    check(update.archive == input, "the update was refused (" + (refusal.empty() ? "nothing added" : refusal) +
                                       ") but the archive changed");
    return update;
  }
  checkAccepted(input, update.archive, zip);
  return update;
}

int fuzzEngineUpdate(const uint8_t* data, size_t size) {
  (void)updateArchive(data, size);
  return 0;
}

}  // namespace fuzz
