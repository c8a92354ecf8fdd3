// The desktop program's Ui as the process's Ui for one test, its dialogs
// written to a trace as the headless driver's lines: what the windows'
// tests stand on. Made in a test class's init(), dropped in its cleanup().
#pragma once

#include <functional>
#include <sstream>
#include <string>

#include "gui/QtUi.h"

namespace guitest {

class TracedUi {
 public:
  TracedUi();
  ~TracedUi();
  TracedUi(const TracedUi&) = delete;
  TracedUi& operator=(const TracedUi&) = delete;

  gui::QtUi& ui() { return ui_; }
  /// The lines traced so far.
  std::string trace() const { return trace_.str(); }

 private:
  std::ostringstream trace_;
  gui::QtUi ui_;
};

/// Whether Escape closes the report window that `show` opens.
bool escapeClosesReport(const std::function<void()>& show);

}  // namespace guitest
