/*
 * Prepares the drive table and the scripted dialogs around each archive test, builds ZIP files
 * byte by byte, and runs shell tools to check results. The fixture installs the platform once per
 * process, then gives each test its own C: folder and diskettes and resets the shared ports
 * afterwards. The builder writes stored entries with correct checksums and offsets, which
 * repointEntry can then falsify for damaged cases. The tool runners all go through one shell call.
 */
#include "support/ZipTestSupport.h"

#include <cstdio>
#include <cstdlib>

#include <sys/wait.h>

#include "platform/Ports.h"
#include "platform/posix/PosixPlatform.h"
#include "support/DriveTable.h"
#include "support/Succeeded.h"

namespace ziptest {

namespace fs = std::filesystem;

void ZipFixture::SetUp() {
  // The static initializer runs for the first test only; later tests reuse the installed platform
  // and change just the drive table, the current folder and the Ui.
  static const bool installed = [] {
    testing_support::TempDir empty;  // no DRIVES.INI: C: is "/"
    EXPECT_TRUE(testing_support::succeeded(plat::posix::install(empty.str())));
    return true;
  }();
  (void)installed;
  // cHost has to be set before setDisketteCapacity, which declares it as the root of C:.
  cHost = tmp.make("c");
  ASSERT_TRUE(testing_support::succeeded(plat::posix::setCurrentHostDir(cHost.string())));
  setDisketteCapacity(capacity);
  ui.title = "Тальвира";  // the component's boxes carry the application's title
  plat::ports().ui = &ui;
}

void ZipFixture::TearDown() {
  // A dialog nobody answered is a fault unless the test took it as expected.
  EXPECT_EQ(ui.unanswered, std::vector<std::string>{}) << "dialogs without a scripted answer";
  // The Ui is a member of the fixture and dies with it, so the global port must not keep pointing
  // at it.
  plat::ports().ui = nullptr;
  (void)testing_support::DriveTable().fixed('C', "/").install();
  (void)plat::posix::setCurrentHostDir("/");
}

void ZipFixture::setDisketteCapacity(std::optional<uint64_t> newCapacity) {
  capacity = newCapacity;
  // The whole table is installed anew, which also names disk 1 as the medium of A:.
  ASSERT_TRUE(testing_support::succeeded(
      testing_support::DriveTable().fixed('C', cHost).removable('A', disk(1), capacity).install()));
}

fs::path ZipFixture::disk(int n) const { return tmp.make("disk" + std::to_string(n)); }

void ZipFixture::insert(int n) {
  // An empty path stands for an empty drive.
  bool ok = plat::volumes().changeMedium('A', n > 0 ? disk(n).string() : std::string());
  ASSERT_TRUE(ok);
}

uint32_t crc32Of(const std::string& data) {
  uint32_t crc = 0xFFFFFFFF;
  for (unsigned char c : data) {
    crc ^= c;
    // Works bit by bit without a table: 0u - (crc & 1) is all ones when the lowest bit is set and
    // zero otherwise, so the polynomial is applied only for a set bit.
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320 & (0u - (crc & 1)));
  }
  return ~crc;
}

namespace {
// ZIP fields are little-endian, so the low byte goes first on every host: 0x1234 is written as 34
// 12.
void add16(std::string& out, uint16_t v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>(v >> 8);
}
void add32(std::string& out, uint32_t v) {
  add16(out, static_cast<uint16_t>(v & 0xFFFF));
  add16(out, static_cast<uint16_t>(v >> 16));
}
}  // namespace

std::string buildArchive(const std::vector<HandEntry>& entries, const std::string& comment,
                         const std::string& prefix) {
  std::string out = prefix;
  std::vector<uint32_t> offsets;
  for (const auto& e : entries) {
    // Offsets count from the end of the prefix, not from the start of the string: with a 100-byte
    // prefix the first entry still has offset 0.
    offsets.push_back(static_cast<uint32_t>(out.size() - prefix.size()));
    const uint32_t crc = crc32Of(e.data);
    const uint32_t size = static_cast<uint32_t>(e.data.size());
    add32(out, 0x04034b50);
    add16(out, 20);
    // With a descriptor, bit 3 is added to the entry's own flags and the checksum and sizes below
    // are zero; the real values follow the data. Flags 0x0800 become 0x0808.
    add16(out, static_cast<uint16_t>(e.flags | (e.descriptor ? 8 : 0)));
    add16(out, 0);
    add16(out, 0x6000);
    add16(out, 0x5821);
    add32(out, e.descriptor ? 0 : crc);
    add32(out, e.descriptor ? 0 : size);
    add32(out, e.descriptor ? 0 : size);
    add16(out, static_cast<uint16_t>(e.name.size()));
    add16(out, 0);
    out += e.name;
    out += e.data;
    if (e.descriptor) {
      add32(out, 0x08074b50);
      add32(out, crc);
      add32(out, size);
      add32(out, size);
    }
  }
  const size_t central = out.size();
  for (size_t i = 0; i < entries.size(); ++i) {
    const auto& e = entries[i];
    add32(out, 0x02014b50);
    out += static_cast<char>(e.madeBy);
    out += static_cast<char>(e.host);
    add16(out, 20);
    add16(out, static_cast<uint16_t>(e.flags | (e.descriptor ? 8 : 0)));
    add16(out, 0);
    add16(out, 0x6000);
    add16(out, 0x5821);
    // The central header carries the real checksum and sizes even for an entry with a descriptor,
    // as only the local header may leave them out.
    add32(out, crc32Of(e.data));
    add32(out, static_cast<uint32_t>(e.data.size()));
    add32(out, static_cast<uint32_t>(e.data.size()));
    add16(out, static_cast<uint16_t>(e.name.size()));
    add16(out, 0);
    add16(out, static_cast<uint16_t>(e.comment.size()));
    add16(out, 0);
    add16(out, 0);
    add32(out, 0x20);
    add32(out, offsets[i]);
    out += e.name;
    out += e.comment;
  }
  // Measured before the end record is appended, so that it covers the central headers alone.
  const size_t centralSize = out.size() - central;
  add32(out, 0x06054b50);
  add16(out, 0);
  add16(out, 0);
  add16(out, static_cast<uint16_t>(entries.size()));
  add16(out, static_cast<uint16_t>(entries.size()));
  add32(out, static_cast<uint32_t>(centralSize));
  add32(out, static_cast<uint32_t>(central - prefix.size()));
  add16(out, static_cast<uint16_t>(comment.size()));
  out += comment;
  return out;
}

std::string repointEntry(std::string archive, size_t index, uint32_t offset) {
  // Reads a little-endian number of `width` bytes by starting at its highest byte.
  auto at = [&](size_t pos, int width) {
    uint32_t v = 0;
    for (int i = width - 1; i >= 0; --i) v = v << 8 | uint8_t(archive[pos + size_t(i)]);
    return v;
  };
  // The search runs from the back to find the end record; the archive must have one, and its
  // comment must not contain the same four bytes.
  size_t end = archive.rfind(std::string("PK\x05\x06", 4));
  // The central directory ends where the end record begins, so stepping back by its recorded size
  // finds its start whatever prefix the archive has.
  size_t pos = end - at(end + 12, 4);
  // Each central header is 46 fixed bytes followed by name, extra field and comment. With an
  // 11-byte name and nothing else, the next header lies 57 bytes further. `index` must be below
  // the number of entries.
  for (size_t i = 0; i < index; ++i) pos += 46 + at(pos + 28, 2) + at(pos + 30, 2) + at(pos + 32, 2);
  for (int i = 0; i < 4; ++i) archive[pos + 42 + size_t(i)] = char(offset >> (8 * i));
  return archive;
}

std::string entriesAtOneRecord(int count, const std::string& data) {
  std::vector<HandEntry> entries;
  for (int i = 0; i < count; ++i) {
    // Two digits keep all names equally long: entry 7 is BOMB/07.BIN. From entry 100 on the names
    // repeat.
    const char name[] = {'B', 'O', 'M', 'B', '/', char('0' + i / 10 % 10), char('0' + i % 10), '.', 'B', 'I', 'N', 0};
    entries.push_back(HandEntry{name, data});
  }
  std::string archive = buildArchive(entries);
  // Entry 0 already points at offset 0, so the loop starts at 1. The other local records stay in
  // the file, but no central header refers to them.
  for (int i = 1; i < count; ++i) archive = repointEntry(std::move(archive), size_t(i), 0);
  return archive;
}

std::string randomBytes(size_t count, uint32_t seed) {
  std::string out(count, '\0');
  // The xorshift steps below would turn a zero state into zero forever, so seed 0 is replaced by 1
  // and gives the same bytes as seed 1.
  uint32_t x = seed ? seed : 1;
  for (auto& c : out) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    c = static_cast<char>(x >> 24);
  }
  return out;
}

int run(const std::string& command, std::string* output) {
  // The redirection is appended to the text, so in a list or pipeline it applies to the last
  // command only.
  std::string full = command + " 2>&1";
  FILE* pipe = ::popen(full.c_str(), "r");
  if (!pipe) return -1;
  std::string text;
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, n);
  int status = ::pclose(pipe);
  if (output) *output = text;
  // -1 means that the shell did not exit normally, or above, that it could not be started; a
  // missing command gives the shell's own 127.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool haveTool(const std::string& name) {
  return run("command -v " + quote(name) + " >/dev/null") == 0;
}

std::string sevenZip() {
  if (haveTool("7zz")) return "7zz";
  if (haveTool("7z")) return "7z";
  return "";
}

std::string quote(const std::string& text) {
  std::string out = "'";
  for (char c : text) {
    // A single quote cannot be escaped inside single quotes, so the string is closed, an escaped
    // quote added and the string reopened: it's becomes 'it'\''s'.
    if (c == '\'')
      out += "'\\''";
    else
      out += c;
  }
  return out + "'";
}

}  // namespace ziptest
