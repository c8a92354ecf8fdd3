// A Ui that stands for the operator in the shell's tests: answers come from
// queues filled by the test, and every dialog is recorded as one line,
// fields separated by TAB ("BOX\tcaption\ttext\t0x131\t1", "MSG\ttext",
// "INPUT\tcaption\tprompt\tinitial\tentered|<cancel>", "BEEP\t0x30",
// "TITLE\ttitle", "CAPTION\ttext", "MONTH\tyyyy-mm"). A dialog without a
// scripted answer fails the test and is refused.
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/RefusingUi.h"

class FakeUi : public plat::RefusingUi {
 public:
  std::vector<std::string> events;
  std::deque<int> boxAnswers;                          // messageBox answers
  std::deque<std::optional<std::string>> inputAnswers;  // nullopt: cancel
  /// Runs the month dialog: may step the form's spins, answers the result.
  std::function<int(plat::MonthDialogLogic&)> monthDialog;
  std::set<std::string> windowClasses;  // windows that "exist"
  std::string title = "talvero";        // the platform's default title

  /// Events of one kind ("MSG", "BOX", ...), whole lines.
  std::vector<std::string> eventsOf(const std::string& kind) const;

  bool findWindowByClass(const std::string& className) override;
  void setApplicationTitle(const std::string& t) override;
  std::string applicationTitle() override { return title; }
  void setMainCaption(const std::string& caption) override;
  int messageBox(const std::string& text, const std::string& caption, unsigned flags) override;
  void showMessage(const std::string& text) override;
  bool inputQuery(const std::string& caption, const std::string& prompt, std::string& value) override;
  void messageBeep(unsigned type) override;
  void showException(const std::string& message) override;
  int showMonthDialog(plat::MonthDialogLogic& form) override;
  int shellQuestion(const std::string& text, const std::string& caption, unsigned flags) override;
  plat::Rect workArea() override { return {0, 0, 1024, 768}; }
};
