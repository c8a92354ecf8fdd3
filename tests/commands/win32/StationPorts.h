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

 private:
  plat::Ports saved_;
  plat::RefusingUi ui_;
};

}  // namespace scenarios
