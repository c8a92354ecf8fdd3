#include "engine/ExistingArchive.h"

#include <algorithm>

#include "engine/ZipFormat.h"
#include "platform/CodePage.h"

namespace zipdll ZIPDLL_HIDDEN {

namespace {

constexpr uint16_t kUtf8NameFlag = 0x800;

std::string readAt(plat::File& file, int64_t offset, size_t count) {
  std::string bytes(count, '\0');
  if (!file.seek(offset) || file.read(bytes.data(), int64_t(count)) != int64_t(count))
    throw EngineError("Архив повреждён: запись обрезана.");
  return bytes;
}

/// The end record, or -1 when the file has none. Python's zipfile and
/// Info-ZIP take the last signature of the file's tail for it: a record
/// that is not that one (a signature inside its comment or in bytes after
/// it), or one cut short or whose comment runs past the end, is an archive
/// they read otherwise, or not at all, and is refused as damaged.
int64_t findEndRecord(plat::File& file, int64_t size) {
  if (size < int64_t(kEndRecordSize)) return -1;
  const int64_t window = std::min<int64_t>(size, kMaxComment + kEndRecordSize);
  const std::string tail = readAt(file, size - window, size_t(window));
  const size_t last = tail.rfind(std::string_view("PK\x05\x06", 4));
  if (last == std::string::npos) return -1;
  if (last + kEndRecordSize > tail.size() || last + kEndRecordSize + get16(&tail[last + 20]) > tail.size())
    throw EngineError("Архив повреждён: конечная запись архива обрезана.");
  for (size_t i = 0; i < last; ++i)
    if (get32(&tail[i]) == kEndSignature && i + kEndRecordSize + get16(&tail[i + 20]) == tail.size())
      throw EngineError("Архив повреждён: за конечной записью архива стоит ещё одна её сигнатура.");
  return size - window + int64_t(last);
}

}  // namespace

std::string decodeStoredName(const std::string& raw, bool oem, uint16_t flags) {
  std::string name;
  if (flags & kUtf8NameFlag)
    name = raw;
  else
    name = oem ? plat::cp866ToUtf8(raw) : plat::cp1251ToUtf8(raw);
  std::replace(name.begin(), name.end(), '\\', '/');
  return name;
}

namespace {

constexpr uint32_t kZip64LocatorSignature = 0x07064b50;
constexpr uint32_t kZip64EndSignature = 0x06064b50;
constexpr size_t kZip64LocatorSize = 20;
constexpr size_t kZip64EndSize = 56;  // without its extensible data
constexpr uint16_t kZip64ExtraId = 0x0001;

const char* const kDamagedDirectory = "Архив повреждён: центральный каталог.";
const char* const kZip64Unsupported =
    "Архив формата Zip64 (более 4 ГБ или более 65535 файлов) не поддерживается.";

uint64_t get64(const char* at) { return get32(at) | uint64_t(get32(at + 4)) << 32; }

/// Where the central directory is and what the end records say of it.
struct Directory {
  int64_t end = 0;        // file position right after its last header
  uint64_t size = 0;      // declared bytes
  uint64_t offset = 0;    // declared start, from the start of the archive
  uint64_t entries = 0;   // declared count
  int64_t zip64End = -1;  // file position of the Zip64 end record, -1 when none
  uint64_t zip64Offset = 0;  // that position as the locator declares it
};

/// A classic field either repeats the Zip64 value or holds the "see Zip64"
/// marker; anything else means the two records disagree.
bool agrees(uint64_t classic, uint64_t marker, uint64_t zip64) {
  return classic == marker || classic == zip64;
}

/// Reads the Zip64 end record that the locator in front of the classic end
/// record points to. Info-ZIP writes one for archives packed from a stream
/// even when every value fits the classic fields; those are read, larger
/// ones are refused.
void readZip64Records(plat::File& file, int64_t locatorPos, Directory& dir) {
  std::string locator = readAt(file, locatorPos, kZip64LocatorSize);
  if (get32(&locator[4]) != 0 || get32(&locator[16]) > 1)
    throw EngineError("Многотомный архив не может быть дополнен.");
  dir.zip64Offset = get64(&locator[8]);
  // The record ends where the locator begins; with bytes in front of the
  // archive the declared offset is short by their count, so the record is
  // looked for right in front of the locator first.
  int64_t recordPos = -1;
  for (int64_t candidate : {locatorPos - int64_t(kZip64EndSize), int64_t(dir.zip64Offset)}) {
    if (candidate < 0 || candidate > locatorPos - int64_t(kZip64EndSize)) continue;
    std::string head = readAt(file, candidate, 12);
    if (get32(head.data()) == kZip64EndSignature &&
        uint64_t(candidate) + 12 + get64(&head[4]) == uint64_t(locatorPos)) {
      recordPos = candidate;
      break;
    }
  }
  if (recordPos < 0) throw EngineError(kDamagedDirectory);
  std::string record = readAt(file, recordPos, kZip64EndSize);
  if (get32(&record[16]) != 0 || get32(&record[20]) != 0)
    throw EngineError("Многотомный архив не может быть дополнен.");
  uint64_t onDisk = get64(&record[24]), total = get64(&record[32]);
  uint64_t size = get64(&record[40]), offset = get64(&record[48]);
  if (onDisk != total) throw EngineError(kDamagedDirectory);
  if (total > kMaxEntries + 1 || size >= kClassicLimit || offset >= kClassicLimit)
    throw EngineError(kZip64Unsupported);
  if (!agrees(dir.entries, 0xFFFF, total) || !agrees(dir.size, 0xFFFFFFFF, size) ||
      !agrees(dir.offset, 0xFFFFFFFF, offset))
    throw EngineError(kDamagedDirectory);
  dir.entries = total;
  dir.size = size;
  dir.offset = offset;
  dir.end = recordPos;
  dir.zip64End = recordPos;
}

Directory locateDirectory(plat::File& file, int64_t endPos) {
  std::string end = readAt(file, endPos, kEndRecordSize);
  uint16_t thisDisk = get16(&end[4]), centralDisk = get16(&end[6]);
  if (thisDisk != 0 || centralDisk != 0) throw EngineError("Многотомный архив не может быть дополнен.");
  if (get16(&end[8]) != get16(&end[10])) throw EngineError(kDamagedDirectory);
  Directory dir;
  dir.end = endPos;
  dir.entries = get16(&end[10]);
  dir.size = get32(&end[12]);
  dir.offset = get32(&end[16]);
  int64_t locatorPos = endPos - int64_t(kZip64LocatorSize);
  if (locatorPos >= 0 && get32(readAt(file, locatorPos, 4).data()) == kZip64LocatorSignature)
    readZip64Records(file, locatorPos, dir);
  else if (dir.size == 0xFFFFFFFF || dir.offset == 0xFFFFFFFF)
    throw EngineError(kZip64Unsupported);
  return dir;
}

/// Whether a local header's extra field holds Zip64 sizes: its data
/// descriptor then carries 8-byte sizes too.
bool hasZip64Extra(const std::string& extra) {
  for (size_t at = 0; at + 4 <= extra.size(); at += 4 + get16(&extra[at + 2]))
    if (get16(&extra[at]) == kZip64ExtraId) return true;
  return false;
}

}  // namespace

namespace {

/// Entries whose local records share bytes: several central headers at one
/// record, or a record running into the next. Such an archive is damaged
/// (or built to make every reader inflate one record many times over): it
/// is refused before anything is written or inflated.
void refuseOverlaps(const ExistingArchive& archive) {
  std::vector<const ExistingEntry*> byOffset;
  byOffset.reserve(archive.entries.size());
  for (const auto& entry : archive.entries) byOffset.push_back(&entry);
  std::stable_sort(byOffset.begin(), byOffset.end(),
                   [](const ExistingEntry* a, const ExistingEntry* b) { return a->localOffset < b->localOffset; });
  for (size_t i = 1; i < byOffset.size(); ++i) {
    const ExistingEntry& before = *byOffset[i - 1];
    const ExistingEntry& entry = *byOffset[i];
    if (uint64_t{before.localOffset} + before.recordLength > entry.localOffset)
      throw EngineError("Архив повреждён: данные записи \"" + entry.name + "\" перекрываются с данными записи \"" +
                        before.name + "\". Архив оставлен без изменений.");
  }
}

}  // namespace

namespace {
void refuseOtherLocalNames(plat::File& file, const ExistingArchive& archive);
}  // namespace

ExistingArchive readExistingArchive(plat::File& file) {
  ExistingArchive archive;
  int64_t size = file.size();
  if (size < 0) throw EngineError("Невозможно прочитать архив.");
  int64_t endPos = findEndRecord(file, size);
  if (endPos < 0) throw EngineError("Архив повреждён: нет конечной записи.");
  Directory dir = locateDirectory(file, endPos);
  if (dir.size > uint64_t(dir.end)) throw EngineError(kDamagedDirectory);
  // Bytes in front of the archive shift every offset by the same amount.
  int64_t centralStart = dir.end - int64_t(dir.size);
  int64_t shift = centralStart - int64_t(dir.offset);
  if (shift < 0) throw EngineError(kDamagedDirectory);
  if (dir.zip64End >= 0 && dir.zip64Offset + uint64_t(shift) != uint64_t(dir.zip64End))
    throw EngineError(kDamagedDirectory);
  archive.directoryStart = uint64_t(centralStart);

  // Every header is read to the directory's declared end, so that a count
  // that disagrees with the directory (damage, or a count that wrapped past
  // 65535) stops the run instead of dropping the entries it does not count.
  std::string central = readAt(file, centralStart, size_t(dir.size));
  size_t pos = 0;
  uint64_t found = 0;
  while (pos < central.size()) {
    if (pos + kCentralHeaderSize > central.size() || get32(&central[pos]) != kCentralSignature)
      throw EngineError(kDamagedDirectory);
    const char* h = &central[pos];
    size_t nameLen = get16(h + 28), extraLen = get16(h + 30), commentLen = get16(h + 32);
    size_t recordLen = kCentralHeaderSize + nameLen + extraLen + commentLen;
    if (pos + recordLen > central.size()) throw EngineError(kDamagedDirectory);
    pos += recordLen;
    if (found++ >= dir.entries) continue;  // only counted: the run stops below
    ExistingEntry entry;
    entry.centralRecord = std::string(h, recordLen);
    entry.rawName = std::string(h + kCentralHeaderSize, nameLen);
    entry.flags = get16(h + 8);
    entry.method = get16(h + 10);
    entry.dosDateTime = get32(h + 12);
    entry.crc = get32(h + 16);
    entry.compressedSize = get32(h + 20);
    uint32_t uncompressed = get32(h + 24);
    entry.size = uncompressed;
    uint16_t disk = get16(h + 34);
    uint64_t local = uint64_t(get32(h + 42)) + uint64_t(shift);
    if (entry.compressedSize == 0xFFFFFFFF || uncompressed == 0xFFFFFFFF || get32(h + 42) == 0xFFFFFFFF)
      throw EngineError(kZip64Unsupported);
    if (disk != 0 || local >= uint64_t(centralStart)) throw EngineError(kDamagedDirectory);
    entry.localOffset = uint32_t(local);
    if (found == 1) archive.oemNames = namesAreOem(uint8_t(h[4]), uint8_t(h[5]));
    archive.entries.push_back(std::move(entry));
  }
  if (found != dir.entries)
    throw EngineError("Архив повреждён: в центральном каталоге записей " + std::to_string(found) +
                      ", а конечная запись архива называет " + std::to_string(dir.entries) +
                      ". Архив оставлен без изменений.");
  for (auto& entry : archive.entries)
    entry.name = decodeStoredName(entry.rawName, archive.oemNames, entry.flags);
  // Every record is checked before anything is written, whether the run
  // copies it or replaces it: a damaged archive is never rewritten.
  for (auto& entry : archive.entries) entry.recordLength = localRecordLength(file, archive, entry);
  refuseOverlaps(archive);
  refuseOtherLocalNames(file, archive);
  return archive;
}

namespace {

std::string entryDamaged(const ExistingEntry& entry, const std::string& what) {
  return "Архив повреждён: запись \"" + entry.name + "\" " + what + ". Архив оставлен без изменений.";
}

std::string disagreement(const char* field, const std::string& central, const std::string& local) {
  return std::string("не согласуется со своим локальным заголовком (") + field + ": в центральном каталоге " +
         central + ", в локальном заголовке " + local + ")";
}
std::string disagreement(const char* field, uint64_t central, uint64_t local) {
  return disagreement(field, std::to_string(central), std::to_string(local));
}

std::string hex32(uint32_t value) {
  static const char digits[] = "0123456789abcdef";
  std::string text(8, '0');
  for (int i = 7; i >= 0; --i, value >>= 4) text[size_t(i)] = digits[value & 0xF];
  return text;
}

/// Readers that check the local name (Python's zipfile) refuse an entry
/// whose local header names another file: carried over, it would stay
/// unreadable to them. Checked once no records overlap (entries sharing
/// one record are told as such).
void refuseOtherLocalNames(plat::File& file, const ExistingArchive& archive) {
  for (const ExistingEntry& entry : archive.entries) {
    const std::string localName = readAt(file, int64_t(entry.localOffset) + int64_t(kLocalHeaderSize), entry.rawName.size());
    if (localName != entry.rawName)
      throw EngineError(entryDamaged(
          entry, disagreement("имя", "\"" + entry.name + "\"",
                              "\"" + decodeStoredName(localName, archive.oemNames, entry.flags) + "\"")));
  }
}

/// The Zip64 extra field's sizes of a local header (uncompressed, then
/// compressed: a local header carries both), when it has one.
bool zip64Sizes(const std::string& extra, uint64_t& size, uint64_t& compressed) {
  for (size_t at = 0; at + 4 <= extra.size(); at += 4 + get16(&extra[at + 2])) {
    if (get16(&extra[at]) != kZip64ExtraId) continue;
    if (get16(&extra[at + 2]) < 16 || at + 4 + 16 > extra.size()) return false;
    size = get64(&extra[at + 4]);
    compressed = get64(&extra[at + 12]);
    return true;
  }
  return false;
}

}  // namespace

uint64_t localRecordLength(plat::File& file, const ExistingArchive& archive, const ExistingEntry& entry) {
  auto read = [&](uint64_t offset, size_t count) {
    std::string bytes(count, '\0');
    if (offset + count > archive.directoryStart || !file.seek(int64_t(offset)) ||
        file.read(bytes.data(), int64_t(count)) != int64_t(count))
      throw EngineError(entryDamaged(entry, "обрезана: её локальная запись заходит в центральный каталог"));
    return bytes;
  };
  std::string header = read(entry.localOffset, kLocalHeaderSize);
  if (get32(header.data()) != kLocalSignature)
    throw EngineError(entryDamaged(entry, "не имеет локального заголовка по своему смещению"));
  size_t nameLen = get16(&header[26]), extraLen = get16(&header[28]);
  if (nameLen != entry.rawName.size())
    throw EngineError(entryDamaged(entry, disagreement("длина имени", entry.rawName.size(), nameLen)));
  if (get16(&header[8]) != entry.method)
    throw EngineError(entryDamaged(entry, disagreement("метод сжатия", entry.method, get16(&header[8]))));
  std::string extra = read(entry.localOffset + kLocalHeaderSize + nameLen, extraLen);

  // Without a data descriptor the local header states what the central one
  // does; with one (flag bit 3) it may state nothing (zeros) instead, and
  // the descriptor after the data must agree.
  const bool descriptor = (entry.flags & 0x8) != 0;
  auto agrees = [&](uint64_t local, uint64_t central) { return local == central || (descriptor && local == 0); };
  uint32_t localCrc = get32(&header[14]);
  if (!agrees(localCrc, entry.crc))
    throw EngineError(entryDamaged(entry, disagreement("CRC-32", hex32(entry.crc), hex32(localCrc))));
  uint64_t localCompressed = get32(&header[18]), localSize = get32(&header[22]);
  uint64_t wideSize = 0, wideCompressed = 0;
  const bool wide = zip64Sizes(extra, wideSize, wideCompressed);
  if (wide && localCompressed == 0xFFFFFFFF) localCompressed = wideCompressed;
  if (wide && localSize == 0xFFFFFFFF) localSize = wideSize;
  if (!agrees(localCompressed, entry.compressedSize))
    throw EngineError(entryDamaged(entry, disagreement("сжатый размер", entry.compressedSize, localCompressed)));
  if (!agrees(localSize, entry.size))
    throw EngineError(entryDamaged(entry, disagreement("размер", entry.size, localSize)));

  uint64_t length = kLocalHeaderSize + nameLen + extraLen + entry.compressedSize;
  if (descriptor) {
    // With or without its optional signature; its sizes take 8 bytes each
    // when the local header has Zip64 sizes.
    const bool wideDescriptor = hasZip64Extra(extra);
    const size_t sizes = wideDescriptor ? 16 : 8;
    const uint64_t at = entry.localOffset + length;
    auto matches = [&](const std::string& d) {
      const uint64_t compressed = wideDescriptor ? get64(&d[4]) : get32(&d[4]);
      const uint64_t size = wideDescriptor ? get64(&d[4 + sizes / 2]) : get32(&d[4 + sizes / 2]);
      return get32(d.data()) == entry.crc && compressed == entry.compressedSize && size == entry.size;
    };
    uint64_t found = 0;
    if (at + 4 + 4 + sizes <= archive.directoryStart) {
      std::string signed_ = read(at, 4 + 4 + sizes);
      if (get32(signed_.data()) == kDescriptorSignature && matches(signed_.substr(4))) found = 4 + 4 + sizes;
    }
    if (found == 0 && at + 4 + sizes <= archive.directoryStart && matches(read(at, 4 + sizes))) found = 4 + sizes;
    if (found == 0)
      throw EngineError(entryDamaged(entry, "не согласуется со своим дескриптором данных: за данными длиной " +
                                                std::to_string(entry.compressedSize) +
                                                " байт нет дескриптора с CRC-32 и размерами центрального каталога"));
    length += found;
  }
  if (entry.localOffset + length > archive.directoryStart)
    throw EngineError(entryDamaged(entry, "обрезана: её локальная запись заходит в центральный каталог"));
  return length;
}

}  // namespace zipdll
