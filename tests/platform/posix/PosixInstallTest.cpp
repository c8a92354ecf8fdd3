// Set-up of the POSIX layer: configuration folder, DRIVES.INI, current folder.
#include <cstdlib>

#include "PosixFixture.h"
#include "platform/CodePage.h"
#include "platform/IniFile.h"
#include "platform/posix/DrivesIni.h"
#include "support/Succeeded.h"
#include "support/WorkingFolder.h"

namespace platform_tests {
namespace {

using plat::posix::DriveEntry;
using testing_support::succeeded;

// Sets an environment variable for one scope and restores it afterwards.
class ScopedEnv {
 public:
  // The old value is copied before the change, because setenv may invalidate the pointer getenv
  // returned. A null value removes the variable. The name is kept as a bare pointer and must
  // outlive the object, which string literals do.
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    value ? ::setenv(name, value, 1) : ::unsetenv(name);
  }
  // An empty old_ means the variable did not exist before, so it is removed again and not set to
  // an empty string.
  ~ScopedEnv() { old_ ? ::setenv(name_, old_->c_str(), 1) : ::unsetenv(name_); }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(PosixConfigDir, OptionThenEnvironmentThenXdgThenHome) {
  // HOME stays set through the whole test, so the earlier results show that the other sources win
  // over it.
  ScopedEnv home("HOME", "/home/op");
  {
    ScopedEnv talvero("TALVERO_CONFIG_DIR", "/etc/station");
    ScopedEnv xdg("XDG_CONFIG_HOME", "/xdg");
    // An explicit argument wins even though both variables are set. The dedicated variable is then
    // used exactly as given, while the XDG and HOME folders get a subfolder appended.
    EXPECT_EQ(plat::posix::configDir("/opt/cfg"), "/opt/cfg");
    EXPECT_EQ(plat::posix::configDir(), "/etc/station");
  }
  {
    // Null clears a value that may come from the environment the tests run in; otherwise it would
    // win over XDG here.
    ScopedEnv talvero("TALVERO_CONFIG_DIR", nullptr);
    ScopedEnv xdg("XDG_CONFIG_HOME", "/xdg");
    EXPECT_EQ(plat::posix::configDir(), "/xdg/talvero");
  }
  ScopedEnv talvero("TALVERO_CONFIG_DIR", nullptr);
  ScopedEnv xdg("XDG_CONFIG_HOME", nullptr);
  EXPECT_EQ(plat::posix::configDir(), "/home/op/.config/talvero");
}

TEST(PosixDrivesIni, ReadsSectionsWithTrailingComments) {
  auto parsed = plat::posix::parseDrivesIni(
      "; station drives\n"
      "[a:]\nPath=/media/floppy      ; host folder\nType=Removable ; kind\nCapacity=1457664 ; 1.44 MB\n"
      "[C:]\nPath=station\n"
      "[N:]\nPath=\"/srv/share;x\"\nType=network\n",
      "/etc/talvero");
  ASSERT_TRUE(succeeded(parsed));
  const auto& drives = *parsed;
  ASSERT_EQ(drives.size(), 3u);
  // The section was written [a:], so letters are stored in upper case. The value "Removable" is
  // likewise accepted in any case, and the blanks before its comment are dropped.
  EXPECT_EQ(drives[0].letter, 'A');
  EXPECT_EQ(drives[0].hostPath, "/media/floppy");
  EXPECT_EQ(drives[0].type, plat::DRIVE_REMOVABLE);
  EXPECT_EQ(drives[0].capacity, 1457664u);
  EXPECT_EQ(drives[1].hostPath, "/etc/talvero/station");  // relative to the configuration folder
  // This section has neither Type nor Capacity: the type falls back to fixed and the capacity
  // stays empty, not zero.
  EXPECT_EQ(drives[1].type, plat::DRIVE_FIXED);
  EXPECT_FALSE(drives[1].capacity);
  // The quotes around the value are removed as well.
  EXPECT_EQ(drives[2].hostPath, "/srv/share;x");  // ';' without a blank before it stays
  EXPECT_EQ(drives[2].type, plat::DRIVE_REMOTE);
}

TEST(PosixDrivesIni, BadValuesAreNamed) {
  // Each row pairs a faulty text with the fragment its error message must contain, so an operator
  // can find the entry to correct. A drive without a Path is named by its section, as there is no
  // bad value to quote.
  const struct {
    const char* text;
    const char* named;
  } cases[] = {
      {"[A:]\nPath=/x\nType=floppy\n", "Type=floppy"},
      {"[A:]\nPath=/x\nCapacity=big\n", "Capacity=big"},
      {"[A:]\nPath=/x\nCapacity=-5\n", "Capacity=-5"},
      {"[D:]\nType=fixed\n", "[D:]"},
      {"; nothing here\n", "не задает ни одного диска"},
      // A section that names no drive stops the start-up, it is not skipped.
      {"[C:]\nPath=/x\n[CC:]\nPath=/y\n", "[CC:]"},
      {"[1:]\nPath=/y\n[C:]\nPath=/x\n", "[1:]"},
      {"[C:]\nPath=/x\n[Drive D]\nPath=/y\n", "[Drive D]"},
      {"[C:]\nPath=/x\n[:]\nType=fixed\n", "[:]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto parsed = plat::posix::parseDrivesIni(c.text, "/cfg");
    // This must be a fatal check: error() is read right after it and has meaning just for a failed
    // parse.
    ASSERT_FALSE(parsed.ok());
    EXPECT_NE(parsed.error().message.find(c.named), std::string::npos) << parsed.error().message;
  }
}

// Windows' Notepad saves "Unicode" as UTF-16 with a byte-order mark: read.
// A binary file is refused by the line and byte that make it no text,
// none of its bytes echoed into the message.
TEST(PosixDrivesIni, Utf16IsReadAndABinaryFileIsNamedWithoutItsBytes) {
  const std::string text = "[C:]\r\nPath=/srv/станция\r\n";
  std::u16string wide;
  for (size_t i = 0; i < text.size();) {  // ASCII and two-byte UTF-8 only
    const auto c = static_cast<unsigned char>(text[i]);
    // Plain char may be signed. Without the cast, the bytes of Cyrillic letters would be negative,
    // pass the test below and be taken for ASCII.
    if (c < 0x80) {
      wide += char16_t(c);
      ++i;
    } else {
      // Joins five bits of the lead byte with six of the next. The first letter of "станция" is D1
      // 81: 0x11 shifted by six is 0x440, and with 0x01 that gives 0x441.
      wide += char16_t((c & 0x1F) << 6 | (static_cast<unsigned char>(text[i + 1]) & 0x3F));
      i += 2;
    }
  }
  for (const bool bigEndian : {false, true}) {
    SCOPED_TRACE(bigEndian ? "UTF-16 BE" : "UTF-16 LE");
    // The byte-order mark comes first and is what distinguishes the two byte orders for the
    // parser.
    std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (const char16_t unit : wide) {
      const char high = char(unit >> 8), low = char(unit & 0xFF);
      // Each unit is appended as a two-character string, so zero bytes survive: "[" becomes 00 5B
      // in big-endian order and 5B 00 in little-endian order.
      bytes += bigEndian ? std::string{high, low} : std::string{low, high};
    }
    auto parsed = plat::posix::parseDrivesIni(bytes, "/cfg");
    ASSERT_TRUE(succeeded(parsed));
    ASSERT_EQ(parsed->size(), 1u);
    EXPECT_EQ((*parsed)[0].hostPath, "/srv/станция");
  }
  auto binary = plat::posix::parseDrivesIni(std::string("[C:]\nPath=/x\n\x01\x02\0\x1B[2J", 14), "/cfg");
  ASSERT_FALSE(binary.ok());
  EXPECT_EQ(binary.error().message, "DRIVES.INI: строка 3: байт 0x01 — это не текстовый файл");
}

TEST(PosixDrivesIni, ALetterWithoutColonNamesItsDrive) {
  // The text lists c before A, but the result is expected in letter order with upper-case letters.
  auto parsed = plat::posix::parseDrivesIni("[c]\nPath=/x\n[A]\nPath=/f\nType=removable\n", "/cfg");
  ASSERT_TRUE(succeeded(parsed));
  ASSERT_EQ(parsed->size(), 2u);
  EXPECT_EQ((*parsed)[0].letter, 'A');
  EXPECT_EQ((*parsed)[1].letter, 'C');
  EXPECT_EQ((*parsed)[1].hostPath, "/x");
}

TEST(PosixInstall, WithoutDrivesIniTheHostRootIsDriveC) {
  testing_support::TempDir temp;
  const testing_support::WorkingFolder workingFolder(temp.path());
  // A configuration folder that does not exist is no error; the built-in table with one drive is
  // used instead.
  ASSERT_TRUE(succeeded(plat::posix::install((temp.path() / "no-such-config").string())));
  auto table = plat::posix::drives();
  ASSERT_EQ(table.size(), 1u);
  EXPECT_EQ(table[0].letter, 'C');
  EXPECT_EQ(table[0].hostPath, "/");
  // The host path already begins with a slash, so nothing goes between the colon and the path:
  // /tmp/x becomes C:\tmp\x.
  std::string expected = "C:" + temp.str();
  for (char& ch : expected)
    if (ch == '/') ch = '\\';
  EXPECT_EQ(plat::fs().currentDir(), expected);
  EXPECT_EQ(plat::fs().driveType("C:\\"), plat::DRIVE_FIXED);
  EXPECT_EQ(plat::fs().driveType("D:\\"), plat::DRIVE_NO_ROOT_DIR);
  // install() must set the other ports too, not just the file system.
  EXPECT_NE(plat::ports().shell, nullptr);
  EXPECT_NE(plat::ports().clock, nullptr);
}

TEST(PosixInstall, BadDrivesIniAndWorkingFolderOnNoDriveAreStartupErrors) {
  testing_support::TempDir temp;
  auto station = temp.make("station");
  auto elsewhere = temp.make("elsewhere");
  // The file name is in lower case here and in upper case in the fixture; both must be found.
  temp.write("config/drives.ini", "[C:]\nPath=" + station.string() + "\n");
  // Declared after temp, so it is destroyed first and the process leaves the temporary folders
  // before they are removed.
  const testing_support::WorkingFolder workingFolder;
  std::filesystem::current_path(elsewhere);
  auto installed = plat::posix::install((temp.path() / "config").string());
  ASSERT_FALSE(installed.ok());
  EXPECT_NE(installed.error().message.find(elsewhere.string()), std::string::npos) << installed.error().message;

  temp.write("config/drives.ini", "[C:]\nPath=" + station.string() + "\nType=harddisk\n");
  // Moving onto the drive rules out the working-folder error, so the bad Type is what makes this
  // second install fail.
  std::filesystem::current_path(station);
  installed = plat::posix::install((temp.path() / "config").string());
  ASSERT_FALSE(installed.ok());
  EXPECT_NE(installed.error().message.find("Type=harddisk"), std::string::npos) << installed.error().message;
}

// Settings files are found by bare name in the configuration folder, in any
// case of the name; a missing file reads as empty.
TEST(PosixInstall, ProfilesAreFoundByBareNameInTheConfigurationFolder) {
  testing_support::TempDir config;
  // The file is stored in Windows-1251 while the lookup below uses UTF-8 names, so the section and
  // key match only if the reader converts them.
  config.write("talvero.ini", *plat::utf8ToCp1251("[Установки]\r\nПо годам=1\r\n"));
  config.write("AE_STN.INI", "[STATION]\r\nINDEX=$4E20\r\n");
  ASSERT_TRUE(succeeded(plat::posix::install(config.str())));

  EXPECT_TRUE(plat::IniFile::openProfile("TALVERO.INI").readBool("Установки", "По годам", false));
  // The dollar sign marks a hexadecimal number: 0x4E20 is 20000. The default of 0 differs from it,
  // so a failed lookup cannot pass unnoticed.
  EXPECT_EQ(plat::IniFile::openProfile("AE_STN.INI").readInteger("STATION", "INDEX", 0), 20000);
  EXPECT_EQ(plat::IniFile::openProfile("ae_stn.ini").readInteger("station", "index", 0), 20000);
  EXPECT_EQ(plat::IniFile::openProfile("MISSING.INI").value("STATION", "INDEX"), std::nullopt);
}

TEST_F(PosixDrives, ProfilesAreReadFromTheInstalledConfigurationFolder) {
  EXPECT_EQ(plat::posix::installedConfigDir(), config.string());
  EXPECT_EQ(plat::IniFile::openProfile("drives.ini").value("c:", "type"), "fixed");
}

TEST_F(PosixDrives, CurrentFolderComesFromTheLongestDrive) {
  auto backup = temp.make("c/srv/station/backup");
  // D: lies inside C:, so a path below srv/station belongs to both drives. The drive with the
  // longest matching host folder must win, whatever its place in the list.
  EXPECT_TRUE(succeeded(plat::posix::setDrives({DriveEntry{'C', c.string(), plat::DRIVE_FIXED, {}},
                                                DriveEntry{'D', (c / "srv/station").string(), plat::DRIVE_FIXED, {}}})));
  ASSERT_TRUE(succeeded(plat::posix::setCurrentHostDir(backup.string())));
  EXPECT_EQ(fs().currentDir(), "D:\\backup");
  ASSERT_TRUE(succeeded(plat::posix::setCurrentHostDir((c / "srv").string())));
  EXPECT_EQ(fs().currentDir(), "C:\\srv");
  ASSERT_TRUE(succeeded(plat::posix::setCurrentHostDir(c.string())));
  // A root keeps its trailing backslash, unlike the folders above.
  EXPECT_EQ(fs().currentDir(), "C:\\");
  EXPECT_EQ(fs().windowsPath((c / "srv/station/backup/F.TXT").string()), "D:\\backup\\F.TXT");
  // A host path that lies on no drive gives an empty string, not an error.
  EXPECT_EQ(fs().windowsPath("/"), "");

  // The temporary folder is the parent of C:'s folder and so lies outside both drives.
  auto outside = plat::posix::setCurrentHostDir(temp.str());
  ASSERT_FALSE(outside.ok());
  EXPECT_NE(outside.error().message.find(temp.str()), std::string::npos);
}

TEST_F(PosixDrives, SetDrivesChecksEntriesAndStartsOutsideAtTheFirstRoot) {
  // Letters are compared without regard to case, so C and c are a duplicate and the table is
  // refused.
  EXPECT_FALSE(plat::posix::setDrives({DriveEntry{'C', c.string(), plat::DRIVE_FIXED, {}},
                                       DriveEntry{'c', disk1.string(), plat::DRIVE_FIXED, {}}})
                   .ok());
  EXPECT_FALSE(plat::posix::setDrives({DriveEntry{'1', c.string(), plat::DRIVE_FIXED, {}}}).ok());
  // Lower-case letters are accepted, and so is a drive whose host folder does not exist.
  ASSERT_TRUE(succeeded(plat::posix::setDrives({DriveEntry{'a', disk1.string(), plat::DRIVE_REMOVABLE, {}},
                                                DriveEntry{'D', (c / "nothing").string(), plat::DRIVE_FIXED, {}}})));
  EXPECT_EQ(fs().currentDir(), "A:\\");  // the working folder (C:'s root) is on none of them
}

}  // namespace
}  // namespace platform_tests
