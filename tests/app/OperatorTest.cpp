// The program entry, the first activation and the operator check.

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "MainForm.h"
#include "support/StationFixture.h"
#include "app/ProgramEntry.h"
#include "monthdata/MonthPaths.h"

namespace {

using Events = std::vector<std::string>;
// Start of the recorded line for the confirmation box; the fields are separated by tabs and the
// button pressed comes last. kBox + "1" is the box answered with OK, kBox + "2" the box cancelled.
const std::string kBox = "BOX\tПодтверждение операции\tПроцедура описана в руководстве\t0x131\t";
// The fourth field is the text the input field starts with. What the operator typed is appended to
// it, or "<cancel>" when the dialog was cancelled.
const std::string kInput = "INPUT\tПодтверждение операции\tПроцедура описана в руководстве\t*****\t";
const std::string kNotPrepared = "MSG\tПрограмма не подготовлена к эксплуатации!";

class OperatorTest : public StationTest {
 protected:
  // The base set-up has to come first, since writeConfig needs its folders. A fatal assertion
  // there leaves just the base function, so the failure is checked before going on. With saving
  // and archiving off, creating the form makes no folder and raises no folder message.
  void SetUp() override {
    StationTest::SetUp();
    if (HasFatalFailure()) return;
    writeConfig("TALVERO.INI", "[Архивация]\nАрхивация=0\n[Сохранение]\nСохранение=0\n");
  }
};

// The typed text must match the index 20480 character for character. "020480" and " 20480" would
// be equal as numbers but are refused. Each refusal ends with a beep, and the input dialog is
// opened just when the box was answered with OK.
TEST_F(OperatorTest, ConfirmOperator) {
  struct Case {
    const char* name;
    int box;
    std::optional<std::string> typed;  // nullopt: the input dialog cancelled
    bool passed;
    Events events;
  };
  const Case cases[] = {
      {"index typed", plat::IDOK, "20480", true, {kBox + "1", kInput + "20480"}},
      {"initial value untouched", plat::IDOK, "*****", false, {kBox + "1", kInput + "*****", "BEEP\t0x30"}},
      {"leading zero", plat::IDOK, "020480", false, {kBox + "1", kInput + "020480", "BEEP\t0x30"}},
      {"trailing space", plat::IDOK, "20480 ", false, {kBox + "1", kInput + "20480 ", "BEEP\t0x30"}},
      {"leading space", plat::IDOK, " 20480", false, {kBox + "1", kInput + " 20480", "BEEP\t0x30"}},
      {"another index", plat::IDOK, "20481", false, {kBox + "1", kInput + "20481", "BEEP\t0x30"}},
      {"input cancelled", plat::IDOK, std::nullopt, false, {kBox + "1", kInput + "<cancel>", "BEEP\t0x30"}},
      {"box cancelled: no input dialog", plat::IDCANCEL, "20480", false, {kBox + "2", "BEEP\t0x30"}},
  };
  writeValidStation();
  // One form serves all cases, since the index is read at creation and ConfirmOperator leaves the
  // form open.
  auto form = createForm();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui.events.clear();
    // Both lists are replaced, not extended: the cancelled box leaves its typed answer unused, and
    // that must not reach a later case.
    ui.boxAnswers = {c.box};
    ui.inputAnswers = {c.typed};
    EXPECT_EQ(form->ConfirmOperator(), c.passed);
    EXPECT_EQ(ui.events, c.events);
    EXPECT_FALSE(form->IsClosed());  // a refused deletion leaves the program open
    EXPECT_TRUE(form->Caption() == "Архивация");
  }
}

// Without the file StationIndex is 0, so typing "0" would match it. The check has to refuse an
// invalid index itself instead of relying on the comparison.
TEST_F(OperatorTest, WithoutAValidIndexNothingPasses) {
  auto form = createForm();  // no AE_STN.INI
  ui.events.clear();
  ui.boxAnswers = {plat::IDOK};
  ui.inputAnswers = {std::string("0")};
  EXPECT_FALSE(form->ConfirmOperator());
  EXPECT_EQ(ui.events.back(), "BEEP\t0x30");
}

TEST_F(OperatorTest, FirstActivation) {
  struct Case {
    const char* name;
    bool station, workstation;
    // 0 means that no dialog is expected, so no answer is laid out for it.
    int box;
    std::optional<std::string> typed;
    bool closed;
    Events events;  // of the first activation
  };
  // "wrong index" swaps two digits of 20480. In the last two cases activation reports the missing
  // preparation and closes without asking the operator anything.
  const Case cases[] = {
      {"confirmed", true, true, plat::IDOK, "20480", false, {kBox + "1", kInput + "20480"}},
      {"wrong index", true, true, plat::IDOK, "20408", true, {kBox + "1", kInput + "20408", "BEEP\t0x30"}},
      {"refused", true, true, plat::IDCANCEL, std::nullopt, true, {kBox + "2", "BEEP\t0x30"}},
      {"no station file", false, true, 0, std::nullopt, true, {kNotPrepared}},
      {"no workstation", true, false, 0, std::nullopt, true, {kNotPrepared}},
  };
  tmp.make("c/NOWHERE/BIN");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The station file of the case before would otherwise remain; remove accepts that there is
    // none.
    std::filesystem::remove(tmp.path() / "config" / "AE_STN.INI");
    if (c.station) writeValidStation();
    runFrom(c.workstation ? "c/STATION/BACKUP" : "c/NOWHERE/BIN");
    auto form = createForm();
    // Creation without a station file raises messages of its own, which do not belong to the
    // activation.
    ui.events.clear();
    ui.boxAnswers.clear();
    ui.inputAnswers.clear();
    if (c.box) ui.boxAnswers = {c.box};
    if (c.typed) ui.inputAnswers = {c.typed};
    form->FormActivate();
    EXPECT_EQ(ui.events, c.events);
    EXPECT_EQ(form->IsClosed(), c.closed);
    // The flag is cleared on the refused paths too, so a second activation of a form already
    // closed stays silent.
    EXPECT_FALSE(form->FirstActivation);

    // Later activations (a dialog closed, the window switched back to) ask
    // nothing.
    ui.events.clear();
    form->FormActivate();
    EXPECT_TRUE(ui.events.empty());
  }
}

TEST_F(OperatorTest, MissingStationFileGivesBothMessages) {
  auto form = createForm();
  form->FormActivate();
  // The first two messages come from FormCreate, the third from FormActivate.
  EXPECT_EQ(ui.eventsOf("MSG"), (Events{"MSG\tСтанция\t0",
                                       "MSG\tФайл AE_STN.INI не найден в папке настроек: ожидался раздел "
                                       "[STATION] с ключом INDEX=индекс станции (от 20000 до 39999).",
                                       kNotPrepared}));
  EXPECT_TRUE(form->IsClosed());
}

TEST_F(OperatorTest, EntryRefusesWhileTheProcessingSoftwareRuns) {
  writeValidStation();
  ui.windowClasses = {"_KLVT_"};
  EXPECT_EQ(CreateMainWindow(), nullptr);
  // The message comes before the program's title is set.
  EXPECT_EQ(ui.events, (Events{"BEEP\t0x30", "MSG\tРаботает ПО ВЕРГА!"}));
  EXPECT_EQ(ui.title, "talvero");
}

TEST_F(OperatorTest, EntryCreatesTheMainWindow) {
  writeValidStation();
  // Both names resemble "_KLVT_" without being equal to it, so a search for part of the name would
  // fail here.
  ui.windowClasses = {"KLVT", "_klvt_x"};  // other windows do not count
  auto form = CreateMainWindow();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(ui.events.front(), "TITLE\tАрхивация данных Тальвира (посв. АЭ 31475)");
  EXPECT_EQ(form->Caption(), "Архивация");
  // Creating the window does not ask for the operator; that waits for the first FormActivate.
  EXPECT_TRUE(form->FirstActivation);
  EXPECT_EQ(StationIndex, 20480u);
}

}  // namespace
