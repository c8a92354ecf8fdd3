// CommandNotAvailable: raised by a menu command whose handler is not built
// yet. It reaches the front end like any exception that escapes a command
// (the headless driver turns it into exit status 2).
#pragma once

#include <stdexcept>
#include <string>

class CommandNotAvailable : public std::runtime_error {
 public:
  explicit CommandNotAvailable(const std::string& itemName)
      : std::runtime_error("Команда ещё не готова: " + itemName), itemName_(itemName) {}

  /// Component name of the menu item ("idBackUp", "idUpdateZip").
  const std::string& itemName() const { return itemName_; }

 private:
  std::string itemName_;
};
