// Fuzz entry functions for the readers of archives (see FuzzTargets.h): the
// engine's catalogue of the archive it updates, the component's catalogue
// across the disks of a set and the extraction of what it catalogued, and
// the multi-volume writer reading its source's local headers.
#include <zlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ExistingArchive.h"
#include "fuzz/FuzzStation.h"
#include "fuzz/FuzzTargets.h"
#include "platform/Ports.h"
#include "zip/Zip.h"
#include "zip/ZipExtract.h"

namespace fuzz {

namespace {

/// The disk number a prompt asks for ("... [ Диск 3 ] ..."), 0 for none.
int askedDisk(const std::string& text) {
  const std::string marker = "[ Диск ";
  const size_t at = text.find(marker);
  if (at == std::string::npos) return 0;
  int number = 0;
  for (size_t i = at + marker.size(); i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
    number = std::min(number * 10 + (text[i] - '0'), 1000);
  return number;
}

/// Each disk of a set after the first starts after this line.
constexpr std::string_view kDiskSeparator = "\n--next disk--\n";
constexpr size_t kMaxDisks = 6;

std::vector<std::string> splitDisks(std::string_view bytes) {
  std::vector<std::string> disks;
  while (disks.size() + 1 < kMaxDisks) {
    const size_t at = bytes.find(kDiskSeparator);
    if (at == std::string_view::npos) break;
    disks.emplace_back(bytes.substr(0, at));
    bytes.remove_prefix(at + kDiskSeparator.size());
  }
  disks.emplace_back(bytes);
  return disks;
}

/// Answers disk prompts by inserting the disk asked for (the last one for
/// "insert the last disk"), a limited number of times.
void answerDiskPrompts(FuzzStation& station, FuzzUi& ui, int lastDisk, int budget) {
  ui.answer = [&station, lastDisk, budget](const std::string& text) mutable {
    if (budget-- <= 0) return plat::IDCANCEL;
    int disk = askedDisk(text);
    if (disk == 0 || text.find("последний") != std::string::npos) disk = lastDisk;
    station.insert(disk);
    return plat::IDOK;
  };
}

void checkCatalogue(const TZip& zip, const std::string& where) {
  check(zip.Count() <= 65535, where + ": more entries than a count can say");
  check(zip.Count() == 0 || zip.Count() == zip.EndRecord.TotalEntries,
        where + ": the catalogue holds " + std::to_string(zip.Count()) + " of " +
            std::to_string(zip.EndRecord.TotalEntries) + " entries");
}

/// Extracts what the catalogue holds: every file put in place holds the
/// entry's size and CRC-32, and no temporary file remains.
void checkExtraction(FuzzStation& station, const TZip& zip, int lastDisk) {
  namespace fs = std::filesystem;
  const fs::path out = station.cFolder() / "OUT";
  fs::remove_all(out);
  FuzzUi& ui = station.ui();
  ui.boxes = 0;
  answerDiskPrompts(station, ui, lastDisk, 3 * lastDisk + 2);
  const TExtractResult result = ExtractArchive(zip, "C:\\OUT");
  check(ui.boxes <= 3 * lastDisk + 3, "extraction: more disk prompts than answers");
  for (const TExtractedEntry& entry : result.Entries) {
    if (entry.Outcome != TExtractOutcome::Restored || entry.Folder) continue;
    std::ifstream file(plat::fs().hostPath(entry.Path), std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    check(static_cast<int64_t>(bytes.size()) == entry.Size &&
              crc32(0L, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())) == entry.Crc32,
          entry.FileName + ": put in place without the entry's size and CRC-32");
  }
  for (const auto& found : fs::recursive_directory_iterator(out))
    check(found.path().filename().string().rfind("ztx", 0) != 0, "a temporary file remains: " + found.path().string());
  fs::remove_all(out);
}

}  // namespace

int fuzzEngineArchive(const uint8_t* data, size_t size) {
  FuzzStation& station = FuzzStation::instance();
  FuzzStation::writeFile(station.cFolder() / "FUZZ.ZIP", std::string(reinterpret_cast<const char*>(data), size));
  auto file = plat::fs().open("C:\\FUZZ.ZIP", plat::OpenMode::Read);
  check(file != nullptr, "the archive cannot be opened");
  zipdll::ExistingArchive archive;
  try {
    archive = zipdll::readExistingArchive(*file);
  } catch (const zipdll::EngineError&) {
    return 0;  // refused: the run stops before writing
  }
  check(archive.entries.size() <= 65535, "more entries than a count can say");
  check(archive.directoryStart <= size, "the directory starts past the end");
  // No byte belongs to two records: an accepted catalogue never makes a
  // reader inflate the same data for several entries.
  std::vector<const zipdll::ExistingEntry*> byOffset;
  for (const auto& entry : archive.entries) byOffset.push_back(&entry);
  std::sort(byOffset.begin(), byOffset.end(),
            [](const auto* a, const auto* b) { return a->localOffset < b->localOffset; });
  for (size_t i = 1; i < byOffset.size(); ++i)
    check(uint64_t{byOffset[i - 1]->localOffset} + byOffset[i - 1]->recordLength <= byOffset[i]->localOffset,
          byOffset[i]->name + ": its local record overlaps " + byOffset[i - 1]->name + "'s");
  for (const auto& entry : archive.entries) {
    check(entry.localOffset < archive.directoryStart, entry.name + ": local header inside the directory");
    check(entry.centralRecord.size() >= 46 && entry.centralRecord.compare(0, 4, "PK\x01\x02") == 0,
          entry.name + ": central record without its signature");
    // A catalogue that was read has every local record checked: reading it
    // again gives the same length, inside the archive's data.
    check(entry.localOffset + entry.recordLength <= archive.directoryStart,
          entry.name + ": local record runs into the directory");
    try {
      check(zipdll::localRecordLength(*file, archive, entry) == entry.recordLength,
            entry.name + ": the local record's length changed");
    } catch (const zipdll::EngineError&) {
      check(false, entry.name + ": a catalogue was read although a local record is refused");
    }
  }
  return 0;
}

int fuzzSpanCatalogue(const uint8_t* data, size_t size) {
  FuzzStation& station = FuzzStation::instance();
  station.clearDisks();
  const std::vector<std::string> disks = splitDisks({reinterpret_cast<const char*>(data), size});
  const int last = static_cast<int>(disks.size());
  for (int n = 1; n <= last; ++n) {
    FuzzStation::writeFile(station.disk(n) / "SET.ZIP", disks[n - 1]);
    // A set's disks carry their numbers as labels; a single disk none.
    if (last > 1) {
      char label[24];
      std::snprintf(label, sizeof label, "PKBACK# %03d", n);
      FuzzStation::writeFile(station.disk(n) / ".windows-label", std::string(label) + "\n");
    }
  }
  station.insert(last);
  FuzzUi& ui = station.ui();
  answerDiskPrompts(station, ui, last, 3 * last + 2);
  TZip zip;
  bool catalogued = false;
  try {
    zip.SetZipFileName("A:\\SET.ZIP");
    checkCatalogue(zip, "set");
    catalogued = true;
  } catch (const ZipException&) {
  } catch (const FuzzCheckFailed&) {
    throw;
  } catch (const std::runtime_error&) {
  }
  check(ui.boxes <= 3 * last + 3, "more disk prompts than answers");
  if (catalogued && zip.Count() > 0) checkExtraction(station, zip, last);
  return 0;
}

int fuzzSpanSource(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  FuzzStation& station = FuzzStation::instance();
  station.clearDisks();
  // The first byte chooses how little room the first disk leaves (64 bytes
  // and up), so that local headers fall on both sides of a disk change.
  const int32_t firstRoom = 64 + 64 * data[0];
  FuzzStation::writeFile(station.cFolder() / "SRC.ZIP",
                         std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
  FuzzUi& ui = station.ui();
  int lastDisk = 0;
  int prompts = 0;
  ui.answer = [&](const std::string& text) {
    if (++prompts > 12) return plat::IDCANCEL;
    const int disk = askedDisk(text);
    if (disk == 0) return plat::IDCANCEL;  // no room: no other disk is offered
    lastDisk = std::max(lastDisk, disk);
    station.insert(disk);
    return plat::IDOK;
  };
  TZip source;
  std::vector<std::string> names;
  try {
    source.SetZipFileName("C:\\SRC.ZIP");
    checkCatalogue(source, "source");
    for (const auto& entry : source.Entries) names.push_back(entry.FileName);
    if (!source.WriteSpan("A:\\SET.ZIP", 0, static_cast<int32_t>(FuzzStation::kDisketteCapacity) - firstRoom))
      return 0;
  } catch (const ZipException&) {
    return 0;
  } catch (const FuzzCheckFailed&) {
    throw;
  } catch (const std::runtime_error&) {
    return 0;
  }
  // A set written without a failure reads back with the source's entries.
  station.insert(lastDisk);
  answerDiskPrompts(station, ui, lastDisk, 3 * lastDisk + 2);
  TZip copy;
  try {
    copy.SetZipFileName("A:\\SET.ZIP");
  } catch (const std::runtime_error& error) {
    check(false, std::string("the written set does not open: ") + error.what());
  }
  std::vector<std::string> copied;
  for (const auto& entry : copy.Entries) copied.push_back(entry.FileName);
  check(copied == names, "the written set does not hold the source's entries");
  return 0;
}

}  // namespace fuzz
