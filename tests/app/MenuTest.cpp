// The menu tree and the rules that hide its commands.

#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "MainForm.h"
#include "support/StationFixture.h"

namespace {

using MenuTest = StationTest;

const char* const kCommands[] = {"idBackUp",      "idBackupZip",      "idUpdateZip", "idZIPCopy",
                                 "idClearEmpty",  "idClearSimul",     "idRemoveComments",
                                 "idRemoveRaw",   "idRemoveFiles",    "idRemovePaths",
                                 "idZIPRemove",   "idExit1",          "About1"};

TEST_F(MenuTest, TreeAsData) {
  TBackFrm form;
  const MenuItem& bar = form.MainMenu1();
  ASSERT_EQ(bar.items.size(), 2u);
  const MenuItem& month = bar.items[0];
  EXPECT_EQ(month.name, "idMonth");
  EXPECT_EQ(month.caption, "&Месяц");
  EXPECT_EQ(month.hint, "Загрузка данных");
  std::vector<std::string> names;
  for (const auto& item : month.items) names.push_back(item.name);
  EXPECT_EQ(names, (std::vector<std::string>{"N1", "N4", "N5", "N9", "idExit1"}));
  EXPECT_EQ(month.items[3].caption, "-");
  EXPECT_EQ(bar.items[1].name, "About1");
  EXPECT_EQ(bar.items[1].caption, "О программе");
  EXPECT_TRUE(bar.items[1].items.empty());

  const MenuItem* exit = form.FindItem("idExit1");
  ASSERT_NE(exit, nullptr);
  EXPECT_EQ(exit->caption, "Вы&ход");
  EXPECT_EQ(exit->hint, "Выход из программы");
  EXPECT_EQ(exit->shortcut, 0x8058);

  const std::map<std::string, std::string> captions = {
      {"idBackUp", "На съемный диск"},      {"idZIP", "Архив ZIP"},
      {"idBackupZip", "Создать"},           {"idUpdateZip", "Обновить"},
      {"idZIPCopy", "На съемный диск"},     {"idClearEmpty", "\"Пустышки\" .CR? и .TL?"},
      {"idClearSimul", "Папки \"тренировки\""}, {"idRemoveComments", "Все заметки"},
      {"idRemoveRaw", "\"Сырые\" данные"},  {"idRemoveFiles", "Файлы ПО ВЕРГА"},
      {"idRemovePaths", "Папки"},           {"idZIPRemove", "Архив ZIP"},
  };
  for (const auto& [name, caption] : captions) {
    ASSERT_NE(form.FindItem(name), nullptr) << name;
    EXPECT_EQ(form.FindItem(name)->caption, caption) << name;
  }
  // Commands have handlers; submenus and the separator have none.
  for (const char* name : kCommands) EXPECT_TRUE(form.FindItem(name)->onClick) << name;
  for (const char* name : {"idMonth", "N1", "idZIP", "N4", "N5", "N9"})
    EXPECT_FALSE(form.FindItem(name)->onClick) << name;
  EXPECT_EQ(form.FindItem("nothing"), nullptr);
}

TEST_F(MenuTest, ExitClosesAtOnceWithoutAQuestion) {
  TBackFrm form;
  form.FindItem("idExit1")->onClick();
  EXPECT_TRUE(form.IsClosed());
  EXPECT_TRUE(ui.events.empty());
}

TEST_F(MenuTest, AboutStandsAtTheRightEndOnceCreated) {
  writeValidStation();
  auto form = createForm();
  EXPECT_TRUE(form->FindItem("About1")->rightJustify);
  EXPECT_EQ(form->Caption(), "Архивация");
}

TEST_F(MenuTest, VisibilityFollowsTheSettings) {
  struct Case {
    const char* name;
    const char* talvero;  // TALVERO.INI
    std::vector<std::string> hidden;
  };
  tmp.make("c/STATION/ARCHIVE");
  const Case cases[] = {
      {"defaults", "", {"idRemoveRaw", "idRemoveFiles", "idRemovePaths"}},
      {"saving and archiving off",
       "[Сохранение]\nСохранение=0\n[Архивация]\nАрхивация=0\n",
       {"idBackUp", "idBackupZip", "idUpdateZip", "idZIPCopy", "idRemoveRaw", "idRemoveFiles", "idRemovePaths",
        "idZIPRemove"}},
      {"archiving without intermediate folder",
       "[Архивация]\nПромежуточный=\n",
       {"idUpdateZip", "idZIPCopy", "idRemoveRaw", "idRemoveFiles", "idRemovePaths", "idZIPRemove"}},
      {"every deletion", "[Удаление]\nВсе=1\n", {}},
      {"raw deletion only", "[Удаление]\nСырые=1\n", {"idRemoveFiles"}},
      {"archive folder not creatable: archiving off",
       "[Архивация]\nПуть=Q:\\ZIP\n[Удаление]\nВсе=1\n",
       {"idBackupZip", "idUpdateZip", "idZIPCopy", "idZIPRemove"}},
  };
  writeValidStation();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeConfig("TALVERO.INI", c.talvero);
    auto form = createForm();
    std::vector<std::string> hidden;
    for (const char* name : kCommands)
      if (!form->IsItemShown(name)) hidden.push_back(name);
    EXPECT_EQ(hidden, c.hidden);
    // Submenus stay, even when nothing in them is left.
    for (const char* submenu : {"idMonth", "N1", "N4", "N5"}) EXPECT_TRUE(form->IsItemShown(submenu));
  }
}

}  // namespace
