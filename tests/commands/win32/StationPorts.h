// The platform part of a scenario station on Windows: the machine's own
// drives. C:\STATION\ is the station (it must not exist before: the
// scenarios make it and remove it), A: a removable drive whose medium is
// emptied for each scenario, and the Recycle Bin and the store of saved
// marks are emptied too, so that nothing of an earlier scenario counts
// (what the Recycle Bin keeps nevertheless is counted out: Wine empties no
// folder out of it).
// The Win32 layer is installed in this process for the preparations and
// checks; a Ui that refuses everything stands for the operator.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/Ports.h"
#include "platform/RefusingUi.h"
#include "support/TempDir.h"

namespace scenarios {

class StationPorts {
 public:
  explicit StationPorts(const testing_support::TempDir& tmp);
  ~StationPorts();
  StationPorts(const StationPorts&) = delete;
  StationPorts& operator=(const StationPorts&) = delete;

  /// The original paths of what the Recycle Bin held when the station was
  /// made.
  std::vector<std::string> recycledBefore;

  /// The test never sits beside the operator here (the driver program
  /// answers from its script): the rows that answer questions as they come
  /// or act while a box is open are left out before they call these.
  void answerBoxesWith(std::function<int(const std::string& text, unsigned flags)>) { besideOnly(); }
  void whileBoxOpen(std::function<void(const std::string& text)>) { besideOnly(); }

 private:
  [[noreturn]] static void besideOnly() {
    throw std::logic_error("no test beside the operator on Windows: the row should have been left out");
  }
  plat::Ports saved_;
  plat::RefusingUi ui_;
};

}  // namespace scenarios
