// The settings record read at window creation: defaults, derived flags,
// folders created and every message, the station index, the default month.

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <optional>

#include "MainForm.h"
#include "support/StationFixture.h"
#include "monthdata/MonthPaths.h"
#include "platform/DateTime.h"
#include "platform/Ports.h"

namespace {

namespace fs = std::filesystem;
using SettingsTest = StationTest;
using Messages = std::vector<std::string>;

// Drops the leading "MSG" and its tab, four characters, from each message line. A box with a title
// keeps the tab between title and text: "Станция\t19999".
Messages messagesOf(const testing_support::FakeUi& ui) {
  Messages m;
  for (const auto& e : ui.eventsOf("MSG")) m.push_back(e.substr(4));
  return m;
}

// The list of events is compared whole, so it also fixes their order: title, caption, then the
// folder message. The defaults alone are enough to create the archive folder on disk.
TEST_F(SettingsTest, WithoutTalveroIniEveryKeyTakesItsDefault) {
  writeValidStation();
  auto form = createForm();

  EXPECT_EQ(ui.events, (std::vector<std::string>{
                           "TITLE\tАрхивация данных Тальвира (посв. АЭ 31475)",
                           "CAPTION\tАрхивация",
                           "MSG\tC:\\STATION\\ARCHIVE\\ успешно создана!",
                       }));
  EXPECT_TRUE(fs::is_directory(onC("STATION/ARCHIVE")));
  EXPECT_EQ(StationIndex, 20480u);
  EXPECT_FALSE(ByYears);
  EXPECT_TRUE(form->SaveEnabled);
  EXPECT_EQ(form->SaveDir, "D:\\");
  EXPECT_TRUE(form->SaveToRemovable);  // D: is not a local drive here
  EXPECT_TRUE(form->SaveRaw);
  EXPECT_TRUE(form->SaveAskRaw);
  EXPECT_TRUE(form->SaveRawSeparately);
  EXPECT_TRUE(form->ZipEnabled);
  EXPECT_EQ(form->ZipDllDir, "");
  EXPECT_EQ(form->ZipIntermediateDir, "C:\\STATION\\ARCHIVE\\");
  EXPECT_EQ(form->ZipDir, "D:\\");
  EXPECT_FALSE(form->ZipDirRemovable);
  EXPECT_FALSE(form->ZipSpan);
  EXPECT_FALSE(form->ZipCleanIntermediate);
  EXPECT_TRUE(form->ZipRaw);
  EXPECT_TRUE(form->ZipAskRaw);
  EXPECT_TRUE(form->ZipRawSeparately);
  EXPECT_FALSE(form->RemoveAll);
  EXPECT_FALSE(form->RemoveRawAllowed);
  // Nonzero by default; Корзина=0 turns it to 0, as DeletionFlags shows.
  EXPECT_EQ(form->RecycleFlag, 0x40);
  EXPECT_FALSE(fs::exists(tmp.path() / "config" / "TALVERO.INI"));  // nothing written back
}

// The system's "Станция" box stays, with the index as written; one further
// box says precisely what is wrong with the file.
TEST_F(SettingsTest, StationIndex) {
  using namespace std::string_literals;
  struct Case {
    std::optional<std::string> file;  // AE_STN.INI contents, nullopt: no file
    uint32_t index;
    Messages messages;
  };
  // Shared ending of the messages about a file without a usable INDEX. A number outside the range
  // gets the shorter text below, because the key was found and read.
  const std::string wanted = "ожидался раздел [STATION] с ключом INDEX=индекс станции (от 20000 до 39999).";
  const std::string range = " — индекс станции должен быть от 20000 до 39999.";
  // Puts a zero byte after each character, which is UTF-16LE for ASCII text alone. The braces
  // matter: std::string{c, '\0'} is two characters, while round brackets would give c zero bytes.
  auto utf16le = [](const std::string& ascii, bool mark) {
    std::string out = mark ? std::string("\xFF\xFE") : std::string();
    for (char c : ascii) out += std::string{c, '\0'};
    return out;
  };
  const std::string utf16 = utf16le("[STATION]\r\nINDEX=27612\r\n", true);
  const std::string utf16NoMark = utf16le("[STATION]\r\nINDEX=27612\r\n", false);
  // Hexadecimal is accepted with 0x or $: 0x5000 is 5 * 4096 = 20480, $4E20 is 20000. 4294987296
  // is 2^32 + 20000 and would become a valid index if it were cut to 32 bits. -27612 must not pass
  // by its magnitude. An integer out of range is shown in the "Станция" box as read, anything else
  // as 0. The binary literal needs the s suffix to keep its zero bytes, and is split after \x7F
  // because the E that follows is a hex digit.
  const Case cases[] = {
      {"[STATION]\nINDEX=20480\n", 20480, {}},
      {"[station]\nindex=0x5000\n", 20480, {}},
      {"[STATION]\nINDEX=$4E20\n", 20000, {}},
      {"[STATION]\nINDEX=39999\n", 39999, {}},
      {"[STATION]\nINDEX=19999\n", 0, {"Станция\t19999", "AE_STN.INI, строка 2: INDEX=19999" + range}},
      {"[STATION]\nINDEX=40000\n", 0, {"Станция\t40000", "AE_STN.INI, строка 2: INDEX=40000" + range}},
      {"[STATION]\nINDEX=-1\n", 0, {"Станция\t-1", "AE_STN.INI, строка 2: INDEX=-1" + range}},
      {"; station\r\n\r\n[STATION]\r\nINDEX=-27612\r\n", 0,
       {"Станция\t-27612", "AE_STN.INI, строка 4: INDEX=-27612" + range}},
      {"[STATION]\nINDEX=27 612\n", 0, {"Станция\t0", "AE_STN.INI, строка 2: INDEX=27 612 — не целое число; " + wanted}},
      {"[STATION]\nINDEX=abc\n", 0, {"Станция\t0", "AE_STN.INI, строка 2: INDEX=abc — не целое число; " + wanted}},
      {"[STATION]\nINDEX=4294987296\n", 0,  // beyond 32 bits: no integer
       {"Станция\t0", "AE_STN.INI, строка 2: INDEX=4294987296 — не целое число; " + wanted}},
      {"[STATION]\n", 0, {"Станция\t0", "AE_STN.INI: в разделе [STATION] нет ключа INDEX; " + wanted}},
      {"INDEX=27612\n", 0, {"Станция\t0", "AE_STN.INI: нет раздела [STATION]; " + wanted}},
      {"", 0, {"Станция\t0", "AE_STN.INI: файл пуст; " + wanted}},
      {"\x7F" "ELF\x02\x01\x01\0\0\0"s, 0,
       {"Станция\t0", "AE_STN.INI: строка 1: байт 0x02 — это не текстовый файл; " + wanted}},
      {utf16NoMark, 0,
       {"Станция\t0", "AE_STN.INI: строка 1: байт 0x00 — это не текстовый файл (похоже на UTF-16 без метки "
                       "порядка байтов: сохраните его как UTF-8 или ANSI); " + wanted}},
      {utf16, 27612, {}},  // Notepad's "Unicode", with its mark
      {std::nullopt, 0, {"Станция\t0", "Файл AE_STN.INI не найден в папке настроек: " + wanted}},
  };
  // Archiving off and saving off: only the station's message remains.
  writeConfig("TALVERO.INI", "[Сохранение]\nСохранение=0\n[Архивация]\nАрхивация=0\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file ? *c.file : "no AE_STN.INI");
    // Without this the case that has no file would read the contents written by the case before.
    fs::remove(tmp.path() / "config" / "AE_STN.INI");
    if (c.file) writeConfig("AE_STN.INI", *c.file);
    ui.events.clear();
    // The file is read at creation, so each case needs a new form.
    auto form = createForm();
    // StationIndex outlives the form. The case with 19999 follows one that left 39999, so a failed
    // read has to set it back to 0.
    EXPECT_EQ(StationIndex, c.index);
    EXPECT_EQ(messagesOf(ui), c.messages);
  }
}

// TALVERO.INI saved by Notepad as "Unicode" is read; a binary one is not
// silently taken for a file of defaults.
TEST_F(SettingsTest, TalveroIniInUtf16OrBinary) {
  writeValidStation();
  std::string utf16 = "\xFF\xFE";
  // The u16string leaves out the literal's closing zero, which a loop over the bare array would
  // also write to the file. Each unit is then stored low byte first, matching the mark FF FE.
  for (const char16_t unit : std::u16string(u"[Сохранение]\r\nСохранение=0\r\n[Архивация]\r\nАрхивация=0\r\n[Удаление]\r\nВсе=1\r\n"))
    utf16 += std::string{char(unit & 0xFF), char(unit >> 8)};
  writeConfig("TALVERO.INI", utf16);
  ui.events.clear();
  EXPECT_TRUE(createForm()->RemoveAll);
  EXPECT_EQ(messagesOf(ui), Messages{});

  writeConfig("TALVERO.INI", std::string("[Удаление]\nВсе=1\n\0\x01", 30));
  ui.events.clear();
  // Все=1 stands in a readable line before the zero byte and still has no effect: the file is
  // rejected as a whole.
  EXPECT_FALSE(createForm()->RemoveAll);
  const Messages messages = messagesOf(ui);
  // The defaults now in force can bring folder messages first, so the last message is the one
  // compared. back() must not be called on an empty list, hence the fatal assertion.
  ASSERT_FALSE(messages.empty());
  EXPECT_EQ(messages.back(), "TALVERO.INI: строка 3: байт 0x00 — это не текстовый файл; все настройки взяты по умолчанию.");
}

// Follows the path from the setting to SaveDir: made absolute, ASCII letters in upper case, ended
// by a backslash, and created if its drive is examined. A folder that cannot be created switches
// saving off and hides its command, but SaveDir keeps the path that failed.
TEST_F(SettingsTest, SaveFolder) {
  struct Case {
    const char* path;  // "Сохранение"/"Путь", nullptr: key missing
    const char* saveDir;
    bool enabled, removable;
    Messages messages;
  };
  tmp.make("c/SAVE");
  // A plain file in the place of a parent folder makes the creation below it fail.
  tmp.write("c/BLOCK", "a file where a folder should be");
  const std::string tooLong = "C:\\" + std::string(300, 'X');
  const Case cases[] = {
      {nullptr, "D:\\", true, true, {}},
      {"", "C:\\STATION\\ARCHIVE\\", true, false, {"C:\\STATION\\ARCHIVE\\ успешно созадана!"}},
      {"c:\\station", "C:\\STATION\\ARCHIVE\\", true, false, {}},  // created by the case above
      {"..\\", "C:\\STATION\\ARCHIVE\\", true, false, {}},         // the root written another way
      {"c:\\save", "C:\\SAVE\\", true, false, {}},
      {"C:\\SAVE\\Новая\\x", "C:\\SAVE\\Новая\\X\\", true, false, {"C:\\SAVE\\Новая\\X\\ успешно созадана!"}},
      {"..\\..\\SAVE2", "C:\\SAVE2\\", true, false, {"C:\\SAVE2\\ успешно созадана!"}},
      {"N:\\SAVE", "N:\\SAVE\\", true, false, {"N:\\SAVE\\ успешно созадана!"}},
      {"R:\\", "R:\\", true, false, {}},
      {"a:\\backup", "A:\\BACKUP\\", true, true, {}},  // not examined
      {"E:\\", "E:\\", true, true, {}},
      {"Q:\\SAVE", "Q:\\SAVE\\", true, true, {}},
      {"C:\\BLOCK\\SAVE", "C:\\BLOCK\\SAVE\\", false, false, {"Сохранение\tПуть\tC:\\BLOCK\\SAVE\\"}},
  };
  writeValidStation();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path ? c.path : "no key");
    // Archiving is off so that the messages are those of the save folder alone. "Сырые отдельно"
    // is set against its default to show below that it was read.
    std::string ini = "[Архивация]\nАрхивация=0\n[Сохранение]\nСырые отдельно=0\n";
    if (c.path) ini += std::string("Путь=") + c.path + "\n";
    writeConfig("TALVERO.INI", ini);
    ui.events.clear();
    auto form = createForm();
    EXPECT_EQ(form->SaveDir, c.saveDir);
    EXPECT_EQ(form->SaveEnabled, c.enabled);
    EXPECT_EQ(form->SaveToRemovable, c.removable);
    EXPECT_EQ(messagesOf(ui), c.messages);
    EXPECT_EQ(form->IsItemShown("idBackUp"), c.enabled);
    // The three raw-data keys are read also when the folder failed.
    EXPECT_TRUE(form->SaveRaw);
    // The default is true, so false proves that the key was read, in the case of the failed folder
    // as well.
    EXPECT_FALSE(form->SaveRawSeparately);
  }
  EXPECT_TRUE(fs::is_directory(onC("SAVE/Новая/X")));
  // Both spellings are looked for, since the path is turned to upper case and the disk under the
  // test may tell the two apart.
  EXPECT_FALSE(fs::exists(tmp.path() / "a" / "backup"));
  EXPECT_FALSE(fs::exists(tmp.path() / "a" / "BACKUP"));

  SCOPED_TRACE("a path beyond MAX_PATH");
  writeConfig("TALVERO.INI", "[Архивация]\nАрхивация=0\n[Сохранение]\nПуть=" + tooLong + "\n");
  ui.events.clear();
  auto form = createForm();
  EXPECT_FALSE(form->SaveEnabled);
  // Fatal, because the next line takes the first element.
  ASSERT_EQ(messagesOf(ui).size(), 1u);
  // rfind with position 0 tests for a prefix; how the overlong path itself is printed is left
  // open.
  EXPECT_EQ(messagesOf(ui)[0].rfind("Сохранение\tПуть\t", 0), 0u);
}

TEST_F(SettingsTest, SavingSwitchedOffLeavesTheSaveFieldsEmpty) {
  writeValidStation();
  writeConfig("TALVERO.INI", "[Сохранение]\nСохранение=0\nПуть=C:\\NEVER\n[Архивация]\nАрхивация=0\n");
  auto form = createForm();
  EXPECT_FALSE(form->SaveEnabled);
  EXPECT_EQ(form->SaveDir, "");
  // True by default: with saving switched off the section's other keys are not applied, and the
  // fields keep their empty state. Code that uses them has to look at SaveEnabled first.
  EXPECT_FALSE(form->SaveRaw);
  EXPECT_FALSE(form->SaveToRemovable);
  EXPECT_FALSE(fs::exists(onC("NEVER")));
  EXPECT_TRUE(messagesOf(ui).empty());
}

// Covers how the two archive folders are settled together. Without a usable intermediate folder
// ZipIntermediateDir is empty, and updating and spanning are not available. When just the final
// folder is empty, the intermediate one takes its place; when both are, the station's ARCHIVE
// does.
TEST_F(SettingsTest, ArchiveFolders) {
  struct Case {
    const char* name;
    std::string zipSection;  // lines of [Архивация]
    // In the order of the table: ZipEnabled, ZipSpan, ZipDirRemovable, ZipCleanIntermediate.
    bool enabled, span, removable, clean;
    const char* intermediate;
    const char* final;
    Messages messages;
  };
  // Made beforehand, so that the default intermediate folder adds no message to the cases.
  tmp.make("c/STATION/ARCHIVE");
  tmp.write("c/BLOCK", "a file where a folder should be");
  const std::string engine = plat::libraries().moduleFileName("ZipDll.dll");
  // The content is no real library, so finding the file is enough for the setting.
  tmp.write("c/ENGINE/" + engine, "engine");
  const Case cases[] = {
      {"defaults", "", true, false, false, false, "C:\\STATION\\ARCHIVE\\", "D:\\", {}},
      {"engine found overrides off", "Архивация=0\nZIPDLL=c:\\engine\n", true, false, false, false,
       "C:\\STATION\\ARCHIVE\\", "D:\\", {}},
      {"engine missing overrides on", "Архивация=1\nZIPDLL=C:\\STATION\n", false, false, false, false, "", "",
       {"ZIPDll  !"}},
      {"no intermediate", "Промежуточный=\nSPAN=1\nПуть=A:\\ZIP\nОчистка=1\n", true, false, true, false, "",
       "A:\\ZIP\\", {}},
      {"final empty: the intermediate is final", "Промежуточный=c:\\inter\nПуть=\nОчистка=1\n", true, false,
       false, false, "", "C:\\INTER\\", {"C:\\INTER\\ успешно создана!"}},
      {"both empty", "Промежуточный=\nПуть=\n", true, false, false, false, "", "C:\\STATION\\ARCHIVE\\", {}},
      {"span onto the removable disk's root", "SPAN=1\nПуть=a:\\zip\\\nОчистка=1\n", true, true, true, true,
       "C:\\STATION\\ARCHIVE\\", "A:\\", {}},
      {"span needs a removable final folder", "SPAN=1\nПуть=C:\\FINAL\n", true, false, false, false,
       "C:\\STATION\\ARCHIVE\\", "C:\\FINAL\\", {"C:\\FINAL\\ успешно создана!"}},
      {"removable without span is kept", "Путь=A:\\ZIP\n", true, false, true, false, "C:\\STATION\\ARCHIVE\\",
       "A:\\ZIP\\", {}},
      {"intermediate equals final", "Промежуточный=C:\\ZIP\nПуть=c:\\zip\\\nОчистка=1\n", true, false, false,
       false, "", "C:\\ZIP\\",
       {"Неверная папка для промежуточного архива:C:\\ZIP\\", "C:\\ZIP\\ успешно создана!"}},
      {"intermediate on a removable drive", "Промежуточный=A:\\TMP\nПуть=N:\\ZIP\n", true, false, false, false,
       "", "N:\\ZIP\\",
       {"N:\\ZIP\\ успешно создана!",
        "TALVERO.INI, строка 5: [Архивация] Промежуточный=A:\\TMP\\ — промежуточная папка должна быть на "
        "локальном диске; пункты «Обновить» и «На съемный диск» архива ZIP скрыты."}},
      {"intermediate on a drive that is not there", "Промежуточный=Q:\\TMP\n", true, false, false, false, "",
       "D:\\",
       {"TALVERO.INI, строка 5: [Архивация] Промежуточный=Q:\\TMP\\ — такого диска нет; пункты «Обновить» и "
        "«На съемный диск» архива ZIP скрыты."}},
      {"intermediate on network and RAM disk", "Промежуточный=N:\\TMP\nПуть=R:\\Z\\\n", true, false, false,
       false, "N:\\TMP\\", "R:\\Z\\", {"N:\\TMP\\ успешно создана!", "R:\\Z\\ успешно создана!"}},
      {"intermediate not creatable", "Промежуточный=C:\\BLOCK\\TMP\nОчистка=1\n", false, false, false, true,
       "C:\\BLOCK\\TMP\\", "D:\\", {"C:\\BLOCK\\TMP\\ - не создана!\rАрхивация отключена"}},
      {"final not creatable", "Путь=C:\\BLOCK\\ZIP\n", false, false, false, false, "C:\\STATION\\ARCHIVE\\",
       "C:\\BLOCK\\ZIP\\", {"C:\\BLOCK\\ZIP\\ - не создана!\rАрхивация отключена"}},
      {"final on a drive that is not there", "Путь=Q:\\ZIP\n", false, false, false, false,
       "C:\\STATION\\ARCHIVE\\", "Q:\\ZIP\\", {"Q:\\ZIP\\ - не создана!\rАрхивация отключена"}},
  };
  writeValidStation();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeConfig("TALVERO.INI", "[Сохранение]\nСохранение=0\n[Архивация]\nСырые=0\n" + c.zipSection);
    ui.events.clear();
    auto form = createForm();
    EXPECT_EQ(form->ZipEnabled, c.enabled);
    EXPECT_EQ(form->ZipSpan, c.span);
    EXPECT_EQ(form->ZipDirRemovable, c.removable);
    EXPECT_EQ(form->ZipCleanIntermediate, c.clean);
    EXPECT_EQ(form->ZipIntermediateDir, c.intermediate);
    EXPECT_EQ(form->ZipDir, c.final);
    EXPECT_EQ(messagesOf(ui), c.messages);
    // Read whenever archiving got as far as the folders, also when they failed.
    EXPECT_EQ(form->ZipRaw, false);
    // ZipRaw is false whether read or left alone, so this field, true by default, tells the two
    // apart: with the engine missing, reading stops before it. The name is made a std::string
    // because comparing the bare pointers would not compare the text.
    EXPECT_EQ(form->ZipAskRaw, std::string(c.name) != "engine missing overrides on");
    EXPECT_EQ(form->IsItemShown("idBackupZip"), c.enabled);
    // *c.intermediate is the first character of the path and zero for "". Updating therefore needs
    // both archiving and an intermediate folder: "no intermediate" shows idBackupZip but not
    // idUpdateZip.
    EXPECT_EQ(form->IsItemShown("idUpdateZip"), c.enabled && *c.intermediate);
  }
  EXPECT_TRUE(fs::is_directory(onC("INTER")));
  EXPECT_FALSE(fs::exists(tmp.path() / "a" / "ZIP"));
  EXPECT_FALSE(fs::exists(tmp.path() / "a" / "TMP"));
}

// A value is read as an integer, and whatever is not zero is true: -3 and 0x10 both are. A word or
// an empty value gives the key's default, so "no" leaves SaveRaw true and "true" leaves RemoveAll
// false.
TEST_F(SettingsTest, BooleansAreIntegersAndWordsTakeTheDefault) {
  struct Case {
    const char* section;
    const char* key;
    const char* value;
    bool expected;
    // Names the field of the form to compare, so that one table can serve several settings;
    // ByYears is no member and needs the null.
    bool TBackFrm::*field;  // nullptr: ByYears
  };
  const Case cases[] = {
      {"Установки", "По годам", "1", true, nullptr},
      {"Установки", "По годам", "yes", false, nullptr},
      {"Установки", "По годам", "-3", true, nullptr},
      {"Установки", "По годам", "0x10", true, nullptr},
      {"Удаление", "Все", "true", false, &TBackFrm::RemoveAll},
      {"Удаление", "Все", "2", true, &TBackFrm::RemoveAll},
      {"Удаление", "Все", "", false, &TBackFrm::RemoveAll},
      {"Сохранение", "Сырые", "no", true, &TBackFrm::SaveRaw},
      {"Сохранение", "Сырые", "0", false, &TBackFrm::SaveRaw},
      {"Сохранение", "Сырые", "", true, &TBackFrm::SaveRaw},
  };
  writeValidStation();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + "=" + c.value);
    writeConfig("TALVERO.INI", std::string("[Архивация]\nАрхивация=0\n[") + c.section + "]\n" + c.key + "=" +
                                   c.value + "\n");
    auto form = createForm();
    // c.field is taken before .* is applied. The form is dereferenced first because unique_ptr has
    // no ->* operator. ByYears has to be set anew by each creation, as "yes" follows a case that
    // made it true.
    EXPECT_EQ(c.field ? (*form).*c.field : ByYears, c.expected);
  }
}

// Все=1 allows the deletion of raw data even against Сырые=0. The recycle setting is independent
// of both, and a word there gives its default.
TEST_F(SettingsTest, DeletionFlags) {
  struct Case {
    const char* removeSection;
    bool all, raw;
    uint16_t recycle;
  };
  const Case cases[] = {
      {"", false, false, 0x40},
      {"Все=1\nСырые=0\n", true, true, 0x40},
      {"Сырые=1\nКорзина=0\n", false, true, 0},
      {"Корзина=yes\n", false, false, 0x40},
  };
  writeValidStation();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.removeSection);
    writeConfig("TALVERO.INI", std::string("[Архивация]\nАрхивация=0\n[Удаление]\n") + c.removeSection);
    auto form = createForm();
    EXPECT_EQ(form->RemoveAll, c.all);
    EXPECT_EQ(form->RemoveRawAllowed, c.raw);
    EXPECT_EQ(form->RecycleFlag, c.recycle);
  }
}

// The day is kept where the month before has it and otherwise cut to that month's last day: 31
// March gives 29 February in 2004 and 28 February in 2003. January goes back to December of the
// year before.
TEST_F(SettingsTest, DefaultMonthIsOneMonthBack) {
  struct Case {
    plat::DateParts now;
    plat::TDateTime expected;
  };
  const Case cases[] = {
      {{2004, 3, 31, 10, 30, 0, 0}, plat::encodeDate(2004, 2, 29)},
      {{2003, 3, 31, 0, 0, 0, 0}, plat::encodeDate(2003, 2, 28)},
      {{2004, 5, 31, 23, 59, 59, 0}, plat::encodeDate(2004, 4, 30)},
      {{2004, 1, 15, 12, 0, 0, 0}, plat::encodeDate(2003, 12, 15)},
      {{2004, 1, 31, 12, 0, 0, 0}, plat::encodeDate(2003, 12, 31)},
      {{2001, 4, 5, 14, 3, 27, 0}, plat::encodeDate(2001, 3, 5)},
  };
  writeValidStation();
  writeConfig("TALVERO.INI", "[Архивация]\nАрхивация=0\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(plat::formatDateTime("dd-mm-yyyy hh:nn", plat::encodeDateTime(c.now)));
    // Set before the form is created, since WorkMonth is worked out there.
    clock.value = plat::encodeDateTime(c.now);
    auto form = createForm();
    EXPECT_EQ(form->WorkMonth, c.expected);  // midnight: the time is dropped
  }
}

// Outside a station folder creation stops after setting the title. The caption, the month and the
// menu keep their initial state, and the intermediate folder named in the settings is not created.
TEST_F(SettingsTest, WithoutTheWorkstationNothingIsRead) {
  tmp.make("c/ELSEWHERE/BIN");
  runFrom("c/ELSEWHERE/BIN");
  writeConfig("TALVERO.INI", "[Архивация]\nПромежуточный=C:\\INTER\n");
  auto form = createForm();
  EXPECT_EQ(ui.events, std::vector<std::string>{"TITLE\tАрхивация данных Тальвира (посв. АЭ 31475)"});
  EXPECT_EQ(form->Caption(), "KORVENTA");
  EXPECT_EQ(form->WorkMonth, 0);
  EXPECT_EQ(StationIndex, 0u);
  EXPECT_TRUE(form->FirstActivation);
  // items[1] is About1, the second entry on the bar; FormCreate moves it to the right just when it
  // runs to its end.
  EXPECT_FALSE(form->MainMenu1().items[1].rightJustify);
  // idRemoveRaw and idRemoveFiles are hidden under the default settings, so seeing them shows that
  // the hiding rules were not applied at all.
  for (const char* item : {"idBackUp", "idUpdateZip", "idZIPRemove", "idRemoveFiles", "idRemoveRaw"})
    EXPECT_TRUE(form->IsItemShown(item)) << item;
  EXPECT_FALSE(fs::exists(onC("INTER")));
}

}  // namespace
