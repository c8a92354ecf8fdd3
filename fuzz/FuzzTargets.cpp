// Fuzz entry functions (see FuzzTargets.h).
#include "fuzz/FuzzTargets.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/FuzzStation.h"
#include "headless/AnswerScript.h"
#include "monthdata/DAT_FILE.h"
#include "monthdata/arcdata.h"
#include "platform/CodePage.h"
#include "platform/IniFile.h"
#include "platform/Ports.h"
#include "platform/WinTypes.h"
#include "platform/posix/DriveTable.h"
#include "platform/posix/DrivesIni.h"

namespace fuzz {

namespace {

std::string_view bytesOf(const uint8_t* data, size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// ---- settings files --------------------------------------------------------

struct IniKey {
  const char* section;
  const char* key;
};

// The keys the program reads from TALVERO.INI and AE_STN.INI.
constexpr IniKey kProgramKeys[] = {
    {"STATION", "INDEX"},          {"Установки", "По годам"},
    {"Сохранение", "Сохранение"},  {"Сохранение", "Путь"},
    {"Сохранение", "Сырые"},       {"Сохранение", "Запрос сырых"},
    {"Сохранение", "Сырые отдельно"}, {"Архивация", "Архивация"},
    {"Архивация", "ZIPDLL"},       {"Архивация", "SPAN"},
    {"Архивация", "Промежуточный"}, {"Архивация", "Путь"},
    {"Архивация", "Очистка"},      {"Архивация", "Сырые"},
    {"Удаление", "Все"},           {"Удаление", "Сырые"},
    {"Удаление", "Корзина"},
};

// Upper case of the Latin and Russian letters of a UTF-8 name, to look the
// same key up written another way.
std::string upperName(std::string_view name) {
  // Letters change in place and the length stays the same: "п" (D0 BF) becomes D0 9F, while "р"
  // (D1 80) needs the other lead byte too and becomes D0 A0. Pairs outside both ranges are left as
  // they are.
  std::string out(name);
  for (size_t i = 0; i < out.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(out[i]);
    if (c >= 'a' && c <= 'z') {
      out[i] = static_cast<char>(c - 'a' + 'A');
    } else if (i + 1 < out.size() && (c == 0xD0 || c == 0xD1)) {
      const unsigned char n = static_cast<unsigned char>(out[i + 1]);
      if (c == 0xD0 && n >= 0xB0 && n <= 0xBF) {  // а..п
        out[i + 1] = static_cast<char>(n - 0x20);
      } else if (c == 0xD1 && n >= 0x80 && n <= 0x8F) {  // р..я
        out[i] = static_cast<char>(0xD0);
        out[i + 1] = static_cast<char>(n + 0x20);
      }
      // Steps over the second byte of the pair, so that it is not taken for the start of another
      // letter.
      ++i;
    }
  }
  return out;
}

// A key that is absent passes. A value that is present must be valid UTF-8 and at most 2047
// characters long, counted by utf8Length and not in bytes.
void checkValue(const std::optional<std::string>& value, const IniKey& k) {
  if (!value) return;
  const std::string where = std::string(k.section) + "/" + k.key;
  check(plat::isValidUtf8(*value), where + ": the value is not UTF-8");
  check(plat::utf8Length(*value) <= 2047, where + ": the value is longer than 2047 characters");
}

// Text that is no integer passes. Otherwise the number is printed in decimal and parsed again, and
// the two numbers are compared, not the spellings, so the input may be written differently from
// what to_string gives.
void checkIntegerRoundTrip(std::string_view text) {
  const auto number = plat::parseIniInteger(text);
  if (!number) return;
  check(plat::parseIniInteger(std::to_string(*number)) == number,
        "parseIniInteger: " + std::to_string(*number) + " does not read back");
}

}  // namespace

// No expected values are known for arbitrary bytes, so the accessors are held against one another:
// value() is the reference for the upper-case lookup and readString, and readInteger is the
// reference for readBool.
int fuzzIniFile(const uint8_t* data, size_t size) {
  const std::string_view bytes = bytesOf(data, size);
  const plat::IniFile ini = plat::IniFile::fromBytes(bytes);
  for (const IniKey& k : kProgramKeys) {
    const auto value = ini.value(k.section, k.key);
    checkValue(value, k);
    check(ini.value(upperName(k.section), upperName(k.key)) == value,
          std::string(k.section) + "/" + k.key + ": found differently in upper case");
    // The default "\x01" marks an absent key, which an empty default could not tell from a key
    // with an empty value.
    const std::string text = ini.readString(k.section, k.key, "\x01");
    check(value ? text == *value : text == "\x01", "readString disagrees with value");
    const int64_t number = ini.readInteger(k.section, k.key, 0);
    check(ini.readBool(k.section, k.key, false) == (number != 0), "readBool disagrees with readInteger");
    // The defaults must match in pairs, false with 0 and true with 1, or an absent key would fail
    // the comparison.
    check(ini.readBool(k.section, k.key, true) == (ini.readInteger(k.section, k.key, 1) != 0),
          "readBool disagrees with readInteger (default true)");
    if (value) checkIntegerRoundTrip(*value);
  }
  // The integer reader on the raw bytes (each line) as well.
  checkIntegerRoundTrip(bytes);
  // On the last line find() gives npos, which min() cuts to the size. For "a\nbc" the pieces are
  // [0,1) and [2,4); pos then becomes 5, past the size of 4, and the loop ends.
  for (size_t pos = 0; pos < bytes.size();) {
    const size_t end = std::min(bytes.find('\n', pos), bytes.size());
    checkIntegerRoundTrip(bytes.substr(pos, end - pos));
    pos = end + 1;
  }
  return 0;
}

// ---- the drive table ---------------------------------------------------------

int fuzzDrivesIni(const uint8_t* data, size_t size) {
  // A configuration folder that does not exist: relative paths join it and
  // nothing of the host's own folders is resolved through links.
  static const std::string kConfig = "/nonexistent-talvero-fuzz/config";
  const auto parsed = plat::posix::parseDrivesIni(bytesOf(data, size), kConfig);
  // On an error the drives read so far are of no use: install() stops.
  if (!parsed.ok()) return 0;
  check(!parsed->empty(), "no drive and no error");

  // Starting below 'A' and demanding a strictly greater letter each time proves both the order and
  // that no letter comes twice.
  char previous = 0;
  for (const auto& drive : *parsed) {
    const std::string name{drive.letter, ':'};
    check(drive.letter >= 'A' && drive.letter <= 'Z', "drive letter out of A-Z");
    check(drive.letter > previous, name + " out of order or given twice");
    previous = drive.letter;
    const bool media = drive.type == plat::DRIVE_REMOVABLE || drive.type == plat::DRIVE_CDROM;
    // Only a removable drive or a CD-ROM may lack a host folder, as it can stand empty; the path
    // checks below are skipped for it.
    check(!drive.hostPath.empty() || media, name + " without a folder");
    if (!drive.hostPath.empty()) {
      check(drive.hostPath.front() == '/', name + " folder is not absolute: " + drive.hostPath);
      // The root "/" is the one folder allowed to end in a slash.
      check(drive.hostPath == "/" || drive.hostPath.back() != '/', name + " folder ends in '/'");
    }
    check(!drive.capacity || *drive.capacity > 0, name + " capacity of 0");
  }
  // What install() does next: map the working folder through the table.
  for (const std::string& host : {kConfig + "/work", std::string("/nonexistent-talvero-fuzz")}) {
    const std::string windows = plat::posix::windowsPathOfHost(*parsed, host);
    // An empty result means that no drive covers the host folder, which is a valid outcome for an
    // arbitrary table.
    if (windows.empty()) continue;
    check(windows.size() >= 3 && windows[1] == ':' && windows[2] == '\\', "mapped to " + windows);
    // The letter in the mapped path must belong to a drive of this same table, and to one that has
    // a folder, since a drive without one cannot contain a host path.
    bool known = false;
    for (const auto& drive : *parsed) known = known || (drive.letter == windows[0] && !drive.hostPath.empty());
    check(known, "mapped onto a drive without a folder: " + windows);
  }
  return 0;
}

// ---- the answers script --------------------------------------------------------

int fuzzAnswerScript(const uint8_t* data, size_t size) {
  std::istringstream in{std::string(bytesOf(data, size))};
  AnswerScript script(in);
  int lastLine = 0;
  while (const auto answer = script.next()) {
    const std::string where = "line " + std::to_string(answer->lineNumber) + ": ";
    // Strictly rising numbers also mean that no line yields two answers.
    check(answer->lineNumber > lastLine, where + "line numbers go back");
    lastLine = answer->lineNumber;
    switch (answer->kind) {
      case ScriptAnswer::Kind::Button: {
        check(answer->button >= 0, where + "negative button");
        // The button is turned into its word and that word parsed as a script line of its own. The
        // 1 is just a line number for the call; only kind and button are compared.
        const auto again = AnswerScript::parseLine(buttonWord(answer->button), 1);
        check(again && again->kind == ScriptAnswer::Kind::Button && again->button == answer->button,
              where + "the button's word does not read back");
        break;
      }
      case ScriptAnswer::Kind::Month:
        check(answer->month >= 1 && answer->month <= 12 && answer->year >= 0 && answer->year <= 9999,
              where + "month out of range");
        break;
      case ScriptAnswer::Kind::Medium:
        check(answer->drive >= 'A' && answer->drive <= 'Z', where + "drive out of A-Z");
        break;
      case ScriptAnswer::Kind::Invalid:
        check(!answer->text.empty(), where + "invalid without a reason");
        break;
      case ScriptAnswer::Kind::Run:
        check(!answer->text.empty(), where + "a command line without a command");
        break;
      case ScriptAnswer::Kind::Text:
        break;
    }
  }
  // Once next() has reported the end, a further call must report it again.
  check(!script.next(), "answers after the end");
  return 0;
}

// ---- record files ----------------------------------------------------------------

int fuzzRecordFile(const uint8_t* data, size_t size) {
  // Each input replaces the file of the one before. The file is written through its host path and
  // opened below as C:\FUZZ.TL1, the same file seen through the drive table.
  FuzzStation::writeFile(FuzzStation::instance().cFolder() / "FUZZ.TL1",
                         std::string(reinterpret_cast<const char*>(data), size));
  const std::string name = "C:\\FUZZ.TL1";
  const int64_t length = static_cast<int64_t>(size);
  int64_t expected = -1;
  {
    auto dat = t_Dat_File::Open(name);
    check((dat != nullptr) == (size >= t_Dat_File::kHeaderSize), "opens exactly when the header is there");
    if (dat) {
      const int recSize = dat->RecordSize();
      // The record size is a 16-bit number at offsets 15 and 16, low byte first: bytes 2C 01 give
      // 300. The data is indexed only once the file has opened, which the check above ties to a
      // complete header.
      check(recSize == (data[15] | (data[16] << 8)), "record size is not the header's");
      // A record size of 0 would divide by zero, so -1 is the count expected for it. An incomplete
      // last record is not counted: 250 bytes after the header with records of 100 give 2.
      expected = recSize == 0 ? -1 : (length - t_Dat_File::kHeaderSize) / recSize;
      check(dat->RecordCount() == expected, "record count disagrees with the file size");

      // One byte more than a record, filled with 0xA5, shows whether ReadRecord writes past its
      // size. It also keeps the buffer from being empty when the record size is 0.
      std::vector<uint8_t> rec(static_cast<size_t>(recSize) + 1, 0xA5);
      // Reads the first and the last record. With one record both indexes are 0, and with a count
      // of 0 or -1 both are skipped.
      for (const int64_t index : {int64_t{0}, expected - 1}) {
        if (index < 0 || index >= expected) continue;
        check(dat->ReadRecord(static_cast<uint64_t>(index), rec.data()) == index, "a record cannot be read");
        const size_t offset = t_Dat_File::kHeaderSize + static_cast<size_t>(index) * static_cast<size_t>(recSize);
        check(std::equal(rec.begin(), rec.end() - 1, data + offset), "a record reads other bytes");
        check(rec.back() == 0xA5, "a record read writes past its size");
      }
      // The index just past the end and the largest possible one must both be refused. For a count
      // of -1 the first of them is 0, so that no negative number is cast to unsigned.
      for (const uint64_t beyond : {static_cast<uint64_t>(expected < 0 ? 0 : expected),
                                    std::numeric_limits<uint64_t>::max()})
        check(dat->ReadRecord(beyond, rec.data()) == -1, "a record beyond the end reads");

      // Six bytes hold "C:\FU" and its terminating NUL, and the returned 6 counts that NUL.
      char shortName[6];
      check(dat->GetFileName(shortName, sizeof shortName) == 6 && std::string(shortName) == "C:\\FU",
            "the file name is not cut to its buffer");
    }
  }
  // A count of 0 or 1 is judged empty. A file that did not open, or whose record size is 0, keeps
  // -1 and must not be.
  check(IsEmptyDataFile(name) == (expected >= 0 && expected < 2), "judged empty wrongly");
  return 0;
}

}  // namespace fuzz
