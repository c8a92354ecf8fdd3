// The POSIX ports over a temporary folder, with the headless driver's Ui
// (headless/ScriptedUi) writing its lines into a string and taking scripted
// answers, for tests that run real files through the logic.
//
// Drive table: C: = <tmp>/c (fixed), A: = <tmp>/a (removable). The program
// runs in C:\STATION\BACKUP. HOME is <tmp>/home and XDG_DATA_HOME
// <tmp>/home/.local/share, so the trash is <tmp>/home/.local/share/Trash.
// The clock is fixed (5 April 2004 14:03:27 unless changed). Everything is
// restored when the object goes.
#pragma once

#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "platform/Ports.h"
#include "support/FixedClock.h"
#include "support/TempDir.h"
#include "support/WorkingFolder.h"

class ScriptedUi;

namespace testing_support {

class ScriptedPorts {
 public:
  explicit ScriptedPorts(const TempDir& tmp);
  ~ScriptedPorts();
  ScriptedPorts(const ScriptedPorts&) = delete;
  ScriptedPorts& operator=(const ScriptedPorts&) = delete;

  /// The answers for the dialogs that follow (replaces what is left).
  void answer(const std::string& script);
  /// The N-th progress report from now on (1-based), of the shell or of a
  /// progress window, is cancelled.
  void cancelProgressAt(int call);
  /// Called with each message box's text while the box is open, before it
  /// takes its answer (what the operator, or someone else, does meanwhile).
  void whileBoxOpen(std::function<void(const std::string& text)> action);
  /// From now on message boxes and the shell's questions take their answer
  /// from `chooser` (given the text and the flags) instead of the script;
  /// the month and input dialogs still read the script.
  /// An empty chooser returns them to the script.
  void answerBoxesWith(std::function<int(const std::string& text, unsigned flags)> chooser);
  bool boxesChosen() const { return static_cast<bool>(chooser_); }
  /// The lines printed so far; take() also forgets them.
  std::string output() const { return out_.str(); }
  std::string take();
  /// Whether a dialog went without its answer since the last answer().
  bool answerMissing() const;

  /// The host folder of the trash (…/Trash).
  std::string trash() const;

  FixedClock clock;

 private:
  class Ui;
  const TempDir& tmp_;
  std::ostringstream out_;
  std::unique_ptr<std::istringstream> answers_;
  std::unique_ptr<Ui> ui_;
  std::function<void(const std::string&)> whileBoxOpen_;
  std::function<int(const std::string&, unsigned)> chooser_;
  plat::Ports saved_;
  WorkingFolder workingFolder_;
  std::string savedHome_, savedData_;
  bool hadHome_ = false, hadData_ = false;
};

}  // namespace testing_support
