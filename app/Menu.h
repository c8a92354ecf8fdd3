// The main window's menu tree as data: the views (Qt menus, the headless
// driver) show it and run an item's handler by its name.
#pragma once

#include <functional>
#include <string>
#include <vector>

struct MenuItem {
  std::string name;      // component name: "idBackUp", "N1", "About1"
  std::string caption;   // "&Месяц", "На съемный диск", "-" for a separator
  std::string hint;      // tool tip, may be empty
  int shortcut = 0;      // VCL shortcut value (0x8058 = Alt+X), 0 for none
  bool visible = true;
  bool rightJustify = false;       // stands at the right end of the menu bar
  std::function<void()> onClick;   // empty for submenus and separators
  std::vector<MenuItem> items;     // submenu
};
