// The menu tree and the rules that hide its commands: what the operator
// sees and in which order, what runs, and what the settings take away.

#include <set>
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
                                 "idZIPRemove",   "idCheckCopies",    "idWhereKept",
                                 "idRestore",     "idMonthOverview",
                                 "idExit1",       "About1"};

// The menu as the operator walks it, depth first in display order: each
// item as the path of names that leads to it ("idMonth/N1/idBackUp").
void walk(const MenuItem& menu, const std::string& path, std::vector<std::string>& seen) {
  for (const MenuItem& item : menu.items) {
    const std::string here = path.empty() ? item.name : path + "/" + item.name;
    seen.push_back(here);
    walk(item, here, seen);
  }
}

// The access key of a caption: the character after '&' (UTF-8), or "".
std::string accessKey(const std::string& caption) {
  const auto amp = caption.find('&');
  if (amp == std::string::npos || amp + 1 >= caption.size()) return "";
  const unsigned char lead = static_cast<unsigned char>(caption[amp + 1]);
  const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  return caption.substr(amp + 1, length);
}

// In one menu an operator tells every item apart: no two read alike, no
// two share an access key; only a separator reads "-".
void expectDistinguishable(const MenuItem& menu) {
  std::set<std::string> captions, keys;
  for (const MenuItem& item : menu.items) {
    SCOPED_TRACE(item.name);
    if (item.caption == "-") {
      EXPECT_TRUE(item.items.empty() && !item.onClick) << "a separator holds or runs nothing";
      continue;
    }
    EXPECT_FALSE(item.caption.empty());
    EXPECT_TRUE(captions.insert(item.caption).second) << "reads like another item: " << item.caption;
    const std::string key = accessKey(item.caption);
    if (!key.empty()) {
      EXPECT_TRUE(keys.insert(key).second) << "access key taken: " << key;
    }
    expectDistinguishable(item);
  }
}

TEST_F(MenuTest, TheOperatorSeesTheCommandsGroupedInThisOrder) {
  TBackFrm form;
  std::vector<std::string> seen;
  walk(form.MainMenu1(), "", seen);
  // Saving first, then clearing, then deleting, each a submenu of the month
  // menu, then the register's check and view; a separator keeps Exit away
  // from them; About on the bar itself.
  EXPECT_EQ(seen, (std::vector<std::string>{
                      "idMonth",
                      "idMonth/N1",
                      "idMonth/N1/idBackUp",
                      "idMonth/N1/idZIP",
                      "idMonth/N1/idZIP/idBackupZip",
                      "idMonth/N1/idZIP/idUpdateZip",
                      "idMonth/N1/idZIP/idZIPCopy",
                      "idMonth/N4",
                      "idMonth/N4/idClearEmpty",
                      "idMonth/N4/idClearSimul",
                      "idMonth/N5",
                      "idMonth/N5/idRemoveComments",
                      "idMonth/N5/idRemoveRaw",
                      "idMonth/N5/idRemoveFiles",
                      "idMonth/N5/idRemovePaths",
                      "idMonth/N5/idZIPRemove",
                      "idMonth/idCheckCopies",
                      "idMonth/idWhereKept",
                      "idMonth/idRestore",
                      "idMonth/idMonthOverview",
                      "idMonth/N9",
                      "idMonth/idExit1",
                      "About1",
                  }));
  EXPECT_EQ(form.FindItem("N9")->caption, "-");
  expectDistinguishable(form.MainMenu1());
}

TEST_F(MenuTest, CommandsRunAndOnlyCommands) {
  TBackFrm form;
  // Commands have handlers; submenus and the separator have none.
  for (const char* name : kCommands) {
    ASSERT_NE(form.FindItem(name), nullptr) << name;
    EXPECT_TRUE(form.FindItem(name)->onClick) << name;
  }
  for (const char* name : {"idMonth", "N1", "idZIP", "N4", "N5", "N9"}) {
    ASSERT_NE(form.FindItem(name), nullptr) << name;
    EXPECT_FALSE(form.FindItem(name)->onClick) << name;
  }
  EXPECT_EQ(form.FindItem("nothing"), nullptr);
  // Exit is also reached from the keyboard with Alt+X.
  constexpr int kAlt = 0x8000;
  EXPECT_EQ(form.FindItem("idExit1")->shortcut, kAlt | 'X');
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
