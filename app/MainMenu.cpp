// The main window's menu tree as data, and lookups in it.

#include "app/frmBack.h"

#include <functional>

namespace {

MenuItem item(std::string name, std::string caption, std::function<void()> onClick = {}) {
  MenuItem m;
  m.name = std::move(name);
  m.caption = std::move(caption);
  m.onClick = std::move(onClick);
  return m;
}

MenuItem submenu(std::string name, std::string caption, std::vector<MenuItem> items) {
  MenuItem m = item(std::move(name), std::move(caption));
  m.items = std::move(items);
  return m;
}

// The chain of items from the top of the bar down to the item named, empty
// when there is none.
bool findPath(MenuItem& from, const std::string& name, std::vector<MenuItem*>& path) {
  for (MenuItem& child : from.items) {
    path.push_back(&child);
    if (child.name == name || findPath(child, name, path)) return true;
    path.pop_back();
  }
  return false;
}

// Every command lets go of its month when it ends, however it ends.
void releaseAfterEachCommand(MenuItem& from, const std::function<void()>& end) {
  for (MenuItem& child : from.items) {
    releaseAfterEachCommand(child, end);
    if (!child.onClick) continue;
    child.onClick = [command = std::move(child.onClick), end] {
      struct Release {
        const std::function<void()>& end;
        ~Release() { end(); }
      } release{end};
      command();
    };
  }
}

}  // namespace

void TBackFrm::buildMenu() {
  // Handlers look their sender up when clicked, so the tree may be copied
  // or rearranged by a view without leaving stale pointers behind.
  MenuItem idMonth = submenu(
      "idMonth", "&Месяц",
      {
          submenu("N1", "Сохранить",
                  {
                      item("idBackUp", "На съемный диск", [this] { idBackUpClick(); }),
                      submenu("idZIP", "Архив ZIP",
                              {
                                  item("idBackupZip", "Создать",
                                       [this] { idBackupZIPClick(FindItem("idBackupZip")); }),
                                  item("idUpdateZip", "Обновить",
                                       [this] { idBackupZIPClick(FindItem("idUpdateZip")); }),
                                  item("idZIPCopy", "На съемный диск", [this] { idZIPCopyClick(); }),
                              }),
                  }),
          submenu("N4", "Очистить",
                  {
                      item("idClearEmpty", "\"Пустышки\" .CR? и .TL?", [this] { idClearEmptyClick(); }),
                      item("idClearSimul", "Папки \"тренировки\"", [this] { idClearSimulClick(); }),
                  }),
          submenu("N5", "Удалить",
                  {
                      item("idRemoveComments", "Все заметки", [this] { idRemoveCommentsClick(); }),
                      item("idRemoveRaw", "\"Сырые\" данные", [this] { idRemoveRawClick(); }),
                      item("idRemoveFiles", "Файлы ПО ВЕРГА", [this] { idRemoveFilesClick(); }),
                      item("idRemovePaths", "Папки", [this] { idRemovePathsClick(); }),
                      item("idZIPRemove", "Архив ZIP", [this] { idZIPRemoveClick(); }),
                  }),
          item("idCheckCopies", "Проверить…", [this] { idCheckCopiesClick(); }),
          item("idWhereKept", "Где хранится…", [this] { idWhereKeptClick(); }),
          item("idRestore", "Восстановить…", [this] { idRestoreClick(); }),
          item("idMonthOverview", "Обзор месяца…", [this] { idMonthOverviewClick(); }),
          item("N9", "-"),
          item("idExit1", "Вы&ход", [this] { idExit1Click(); }),
      });
  idMonth.hint = "Загрузка данных";

  mainMenu_ = MenuItem{};
  mainMenu_.name = "MainMenu1";
  mainMenu_.items.push_back(std::move(idMonth));
  mainMenu_.items.push_back(item("About1", "О программе", [this] { About1Click(); }));

  releaseAfterEachCommand(mainMenu_, [this] { endCommand(); });

  MenuItem* exit = FindItem("idExit1");
  exit->hint = "Выход из программы";
  exit->shortcut = 0x8058;  // Alt+X: the Alt flag 0x8000 with the key code of X
}

MenuItem* TBackFrm::FindItem(const std::string& name) {
  std::vector<MenuItem*> path;
  return findPath(mainMenu_, name, path) ? path.back() : nullptr;
}

bool TBackFrm::IsItemShown(const std::string& name) {
  std::vector<MenuItem*> path;
  if (!findPath(mainMenu_, name, path)) return false;
  for (const MenuItem* m : path)
    if (!m->visible) return false;
  return true;
}
