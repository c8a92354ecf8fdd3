// Fuzz entry functions for what the platform layer finds on disks (see
// FuzzTargets.h): the volume label file of a medium, the trash's folders,
// and the attributes and saved marks kept in extended attributes.
#include <sys/stat.h>
#include <sys/xattr.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "fuzz/FuzzStation.h"
#include "fuzz/FuzzTargets.h"
#include "platform/DateTime.h"
#include "platform/Ports.h"
#include "platform/WinTypes.h"
#include "platform/posix/DosAttributes.h"
#include "platform/posix/MediumCapacity.h"
#include "platform/posix/SavedState.h"
#include "platform/posix/Trash.h"
#include "zip/DriveUtils.h"

namespace fuzz {

namespace {

std::string readFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Gives 0 to 15, or -1 for any other character, which the caller uses as its test for a valid
// escape.
int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

/// A Path= value read back as the trash standard says (URL escapes).
std::string unescapeTrashPath(const std::string& value) {
  std::string out;
  for (size_t i = 0; i < value.size(); ++i) {
    // Both digits must exist and be hex, otherwise the percent sign is kept as it is. "%20"
    // becomes 2 * 16 + 0 = 32, a space, while a trailing "%4" stays two characters.
    if (value[i] == '%' && i + 2 < value.size() && hexDigit(value[i + 1]) >= 0 && hexDigit(value[i + 2]) >= 0) {
      out += static_cast<char>(hexDigit(value[i + 1]) * 16 + hexDigit(value[i + 2]));
      i += 2;
    } else {
      out += value[i];
    }
  }
  return out;
}

}  // namespace

// Uses the input as the label file of the medium in drive A:, reads label and disk number through
// the program's own functions, then writes the label back and expects both to read the same.
int fuzzVolumeLabel(const uint8_t* data, size_t size) {
  FuzzStation& station = FuzzStation::instance();
  station.clearDisks();
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  FuzzStation::writeFile(station.disk(1) / plat::posix::kLabelFile, bytes);
  FuzzStation::writeFile(station.disk(1) / "SET.ZIP", "");
  station.insert(1);
  std::string label;
  check(VolumeLabelOf("A:", label), "a medium with a label file has no label");
  check(label.empty() || (label.back() != '\n' && label.back() != '\r'), "the label keeps its line end");
  // The label must be a prefix of the file's bytes. compare clamps to what the file holds, so a
  // label longer than the file fails here too.
  check(bytes.compare(0, label.size(), label) == 0, "the label is not the file's text");
  const int32_t disk = SpanDiskNumber("A:\\SET.ZIP");
  check(disk >= 0 && disk <= 999, "disk number out of range: " + std::to_string(disk));
  // Zero is accepted with any label; a disk number from 1 to 999 needs a label that starts with
  // the set prefix.
  check(disk == 0 || label.rfind(kSpanLabelPrefix, 0) == 0, "a disk number without a set label");
  // Written back, the label reads the same.
  check(plat::volumes().setVolumeLabel("A:\\", label), "the label cannot be written back");
  std::string again;
  check(VolumeLabelOf("A:", again) && again == label, "the label does not read back");
  check(SpanDiskNumber("A:\\SET.ZIP") == disk, "the disk number does not read back");
  return 0;
}

// Moves a file with a fuzzed name into a trash that may already hold clashing names, checks the
// entry and its info file, then restores it. A refused move is a valid outcome as long as the file
// survives.
int fuzzTrash(const uint8_t* data, size_t size) {
  FuzzStation& station = FuzzStation::instance();
  // The input: the trashed file's name, then after a NUL the names already
  // in the trash (one a line), each taken by an info file, a trashed entry
  // or both ("i:" / "f:" / no prefix).
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  // Without a NUL, find gives npos and substr takes the whole input as the name; the trash then
  // starts empty.
  const size_t nul = bytes.find('\0');
  const std::string name = bytes.substr(0, nul);
  // The 200-byte limit leaves room for the ten characters of ".trashinfo" within the 255 bytes
  // that common file systems allow in a name. The NUL test matters for the listed names, since the
  // first name ends before the first NUL.
  auto usable = [](const std::string& n) {
    return !n.empty() && n.size() <= 200 && n != "." && n != ".." && n.find('/') == std::string::npos &&
           n.find('\0') == std::string::npos;
  };
  if (!usable(name)) return 0;
  const std::filesystem::path root = station.cFolder().parent_path();
  // This is the Trash folder under XDG_DATA_HOME, which is pointed at root / "data" below before
  // anything is moved. It is emptied first so that names from an earlier run cannot clash with
  // this one.
  const std::filesystem::path trash = root / "data" / "Trash";
  std::filesystem::remove_all(trash);
  std::filesystem::create_directories(trash / "files");
  std::filesystem::create_directories(trash / "info");
  ::setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
  if (nul != std::string::npos) {
    size_t pos = nul + 1;
    // Every line counts towards the 20, skipped ones included. For "x", NUL, "i:x", newline, "x",
    // pos starts at 2: the first line takes only the info name, the second takes both, and pos
    // then becomes 8, past the 7 bytes, which ends the loop.
    for (int taken = 0; pos <= bytes.size() && taken < 20; ++taken) {
      const size_t end = std::min(bytes.find('\n', pos), bytes.size());
      std::string line = bytes.substr(pos, end - pos);
      pos = end + 1;
      bool info = true, files = true;
      if (line.rfind("i:", 0) == 0) files = false;
      if (line.rfind("f:", 0) == 0) info = false;
      // A line can start with only one of the two prefixes, so at least one of the flags is still
      // true and the two characters are cut once.
      if (!info || !files) line = line.substr(2);
      if (!usable(line) || line.size() > 190) continue;
      if (info) FuzzStation::writeFile(trash / "info" / (line + ".trashinfo"), "[Trash Info]\n");
      if (files) FuzzStation::writeFile(trash / "files" / line, "old");
    }
  }
  const std::filesystem::path original = station.cFolder() / name;
  FuzzStation::writeFile(original, "trashed");
  const plat::TDateTime when = plat::encodeDateTime({2004, 3, 31, 23, 59, 58, 0});
  const auto entry = plat::posix::moveToTrash(original.string(), when);
  // The original is removed on this path as well, so the next run does not find it in the C
  // folder.
  if (!entry) {
    check(std::filesystem::exists(original), "a failed move lost the file");
    std::filesystem::remove(original);
    return 0;
  }
  check(!std::filesystem::exists(original), "the file is still in place");
  // Names already in the trash hold "old", so this also catches an entry that points at one of
  // them. A missing file reads as empty and fails too.
  check(readFile(entry->trashedHost) == "trashed", "the trashed entry is not the file");
  const std::filesystem::path trashed(entry->trashedHost), info(entry->infoHost);
  check(trashed.parent_path() == trash / "files", "trashed outside files/");
  check(info.parent_path() == trash / "info", "info file outside info/");
  check(info.filename().string() == trashed.filename().string() + ".trashinfo",
        "the info file is not named after the entry");

  // The info file as a desktop's trash reads it.
  const std::string text = readFile(info);
  const std::string header = "[Trash Info]\nPath=";
  check(text.rfind(header, 0) == 0, "info file without its group and Path");
  const size_t pathEnd = text.find('\n', header.size());
  check(pathEnd != std::string::npos, "Path= without a line end");
  const std::string pathValue = text.substr(header.size(), pathEnd - header.size());
  // Blanks must be escaped in the stored value; this is tested on the raw text, before unescaping
  // would bring them back.
  check(pathValue.find_first_of(" \t\r") == std::string::npos, "a blank in Path=");
  check(unescapeTrashPath(pathValue) == original.string(), "Path= does not name the original: " + pathValue);
  const std::string date = text.substr(pathEnd + 1);
  // Compares all the text after the Path line, so an extra line or a missing final line end fails
  // as well. The expected time is the fixed `when` passed to the move.
  check(date == "DeletionDate=2004-03-31T23:59:58\n", "DeletionDate reads " + date);

  check(plat::posix::restoreFromTrash(*entry), "the entry cannot be restored");
  check(readFile(original) == "trashed" && !std::filesystem::exists(info), "restored wrongly");
  std::filesystem::remove(original);
  return 0;
}

// Feeds two fuzzed attribute values first to their parsers alone, then to a real file, and checks
// what the file system layer reports before and after a write.
int fuzzDosAttributes(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  // The first byte: how many of the following bytes are user.DOSATTRIB;
  // the rest is user.talvero.saved.
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  // The count is clamped to what is there. With a first byte of 3 and five bytes following, attrib
  // gets 3 and saved gets 2; with a first byte of 200, attrib gets all 5 and saved is empty.
  const std::string_view attrib = bytes.substr(0, std::min<size_t>(data[0], bytes.size()));
  const std::string_view saved = bytes.substr(attrib.size());

  // The values alone: what is read is written back the same.
  if (const auto bits = plat::posix::parseDosAttrib(attrib))
    check(plat::posix::parseDosAttrib(plat::posix::formatDosAttrib(*bits)) == bits, "attributes do not read back");
  // Values that do not parse are passed over here but still go onto the file below, where the
  // layer has to cope with them.
  if (const auto state = plat::posix::parseSavedState(saved)) {
    const auto again = plat::posix::parseSavedState(plat::posix::formatSavedState(*state));
    check(again && again->mtimeNs == state->mtimeNs && again->size == state->size && again->digest == state->digest,
          "a saved state does not read back");
  }

  // On a file: whatever the values say, a file written since reports
  // ARCHIVE and its saved mark no longer holds.
  FuzzStation& station = FuzzStation::instance();
  const std::filesystem::path host = station.cFolder() / "ATTR.DAT";
  FuzzStation::writeFile(host, "content");
  // Flags of 0 create the attribute or replace it, so values left on the file by an earlier run do
  // not make the call fail.
  check(::setxattr(host.c_str(), plat::posix::kDosAttribXattr, attrib.data(), attrib.size(), 0) == 0 &&
            ::setxattr(host.c_str(), plat::posix::kSavedStateXattr, saved.data(), saved.size(), 0) == 0,
        "the station's file system keeps no extended attributes");
  const std::string name = "C:\\ATTR.DAT";
  auto& fs = plat::fs();
  const uint32_t before = fs.getAttributes(name);
  check(before != plat::INVALID_FILE_ATTRIBUTES, "no attributes for an existing file");
  check((before & plat::FILE_ATTRIBUTE_DIRECTORY) == 0, "a file reported as a folder");
  if (fs.savedMarkHolds(name)) check((before & plat::FILE_ATTRIBUTE_ARCHIVE) == 0, "a saved mark on a fresh file");
  // A read-only file refuses to be written, whoever runs the program.
  if (before & plat::FILE_ATTRIBUTE_READONLY) {
    // The run ends here because the write below could not succeed on such a file.
    check(fs.open(name, plat::OpenMode::Append) == nullptr, "a read-only file opens for writing");
    return 0;
  }
  {
    auto file = fs.open(name, plat::OpenMode::Append);
    // Appending one byte takes the file from 7 to 8 bytes. The handle's scope ends before the
    // attributes are read again, so the checks below see a finished write.
    check(file && file->write("+", 1) == 1 && file->close(), "the file cannot be written");
  }
  check((fs.getAttributes(name) & plat::FILE_ATTRIBUTE_ARCHIVE) != 0, "a written file does not report ARCHIVE");
  check(!fs.savedMarkHolds(name), "a saved mark holds for a written file");
  return 0;
}

}  // namespace fuzz
