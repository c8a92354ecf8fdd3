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

int64_t findEndRecord(plat::File& file, int64_t size) {
  if (size < int64_t(kEndRecordSize)) return -1;
  int64_t window = std::min<int64_t>(size, kMaxComment + kEndRecordSize);
  std::string tail = readAt(file, size - window, size_t(window));
  // Prefer a record whose comment reaches exactly to the end of the file;
  // else the last signature, as the component finds it.
  int64_t lastHit = -1;
  for (int64_t i = window - int64_t(kEndRecordSize); i >= 0; --i) {
    if (get32(tail.data() + i) != kEndSignature) continue;
    if (i + int64_t(kEndRecordSize) + get16(tail.data() + i + 20) == window)
      return size - window + i;
    if (lastHit < 0) lastHit = size - window + i;
  }
  return lastHit;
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

ExistingArchive readExistingArchive(plat::File& file) {
  ExistingArchive archive;
  int64_t size = file.size();
  if (size < 0) throw EngineError("Невозможно прочитать архив.");
  int64_t endPos = findEndRecord(file, size);
  if (endPos < 0) throw EngineError("Архив повреждён: нет конечной записи.");
  std::string end = readAt(file, endPos, kEndRecordSize);
  uint16_t thisDisk = get16(&end[4]), centralDisk = get16(&end[6]);
  uint16_t onDisk = get16(&end[8]), total = get16(&end[10]);
  uint32_t centralSize = get32(&end[12]), centralOffset = get32(&end[16]);
  if (thisDisk != 0 || centralDisk != 0 || onDisk != total)
    throw EngineError("Многотомный архив не может быть дополнен.");
  // A Zip64 archive has its locator right in front of the end record.
  constexpr uint32_t kZip64LocatorSignature = 0x07064b50;
  if (endPos >= 20 && get32(readAt(file, endPos - 20, 4).data()) == kZip64LocatorSignature)
    throw EngineError("Архив формата Zip64 не поддерживается.");
  if (centralSize == 0xFFFFFFFF || centralOffset == 0xFFFFFFFF)
    throw EngineError("Архив формата Zip64 не поддерживается.");
  if (centralSize > uint64_t(endPos)) throw EngineError("Архив повреждён: центральный каталог.");
  // Bytes in front of the archive shift every offset by the same amount.
  int64_t centralStart = endPos - int64_t(centralSize);
  int64_t shift = centralStart - int64_t(centralOffset);
  if (shift < 0) throw EngineError("Архив повреждён: центральный каталог.");

  std::string central = readAt(file, centralStart, centralSize);
  size_t pos = 0;
  for (uint16_t i = 0; i < total; ++i) {
    if (pos + kCentralHeaderSize > central.size() || get32(&central[pos]) != kCentralSignature)
      throw EngineError("Архив повреждён: центральный каталог.");
    const char* h = &central[pos];
    size_t nameLen = get16(h + 28), extraLen = get16(h + 30), commentLen = get16(h + 32);
    size_t recordLen = kCentralHeaderSize + nameLen + extraLen + commentLen;
    if (pos + recordLen > central.size()) throw EngineError("Архив повреждён: центральный каталог.");
    ExistingEntry entry;
    entry.centralRecord = central.substr(pos, recordLen);
    entry.rawName = central.substr(pos + kCentralHeaderSize, nameLen);
    entry.flags = get16(h + 8);
    entry.dosDateTime = get32(h + 12);
    entry.compressedSize = get32(h + 20);
    uint32_t uncompressed = get32(h + 24);
    entry.size = uncompressed;
    uint16_t disk = get16(h + 34);
    uint64_t local = uint64_t(get32(h + 42)) + uint64_t(shift);
    if (entry.compressedSize == 0xFFFFFFFF || uncompressed == 0xFFFFFFFF || get32(h + 42) == 0xFFFFFFFF)
      throw EngineError("Архив формата Zip64 не поддерживается.");
    if (disk != 0 || local >= uint64_t(centralStart))
      throw EngineError("Архив повреждён: центральный каталог.");
    entry.localOffset = uint32_t(local);
    if (i == 0) archive.oemNames = namesAreOem(uint8_t(h[4]), uint8_t(h[5]));
    archive.entries.push_back(std::move(entry));
    pos += recordLen;
  }
  for (auto& entry : archive.entries)
    entry.name = decodeStoredName(entry.rawName, archive.oemNames, entry.flags);
  return archive;
}

uint64_t localRecordLength(plat::File& file, const ExistingEntry& entry) {
  std::string header = readAt(file, entry.localOffset, kLocalHeaderSize);
  if (get32(header.data()) != kLocalSignature) throw EngineError("Архив повреждён: локальный заголовок.");
  uint64_t length = kLocalHeaderSize + get16(&header[26]) + get16(&header[28]) + entry.compressedSize;
  if (entry.flags & 0x8) {
    // Data descriptor, with or without its optional signature.
    std::string descriptor = readAt(file, int64_t(entry.localOffset + length), 4);
    length += get32(descriptor.data()) == kDescriptorSignature ? 16 : 12;
  }
  return length;
}

}  // namespace zipdll
