// A Ui that stands for the operator in the tests: answers come from queues
// filled by the test, and every dialog is recorded as one line, fields
// separated by TAB ("BOX\tcaption\ttext\t0x131\t1", "MSG\ttext",
// "INPUT\tcaption\tprompt\tinitial\tentered|<cancel>", "BEEP\t0x30",
// "TITLE\ttitle", "CAPTION\ttext", "MONTH\tyyyy-mm", "ERROR\tmessage",
// "REPORT\tcaption"; the reports themselves are kept whole in `reports`).
//
// A dialog without a scripted answer is refused as nobody would answer it
// (plat::RefusingUi) and its line kept in `unanswered`; the fixtures check
// at the end of each test that there is none, so a test that expects one
// takes it with takeUnanswered().
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/RefusingUi.h"

namespace testing_support {

/// A message box or shell question the logic showed, and its answer.
struct Box {
  std::string text, caption;
  unsigned flags = 0;
  int answer = 0;
};

/// A scripted answer to a box; `before` runs first, while the box is open
/// (such as putting another diskette into the drive).
struct BoxAnswer {
  BoxAnswer(int button_, std::function<void()> before_ = {}) : button(button_), before(std::move(before_)) {}
  int button;
  std::function<void()> before;
};

class FakeUi : public plat::RefusingUi {
 public:
  // --- the script ---------------------------------------------------------
  std::deque<BoxAnswer> boxAnswers;                     // boxes with a choice and shell questions
  std::deque<std::optional<std::string>> inputAnswers;  // nullopt: cancel
  /// Runs the month dialog: may step the form's spins, answers the result.
  std::function<int(plat::MonthDialogLogic&)> monthDialog;
  std::set<std::string> windowClasses;  // windows that "exist"
  std::string title = "talvero";        // the platform's default title
  plat::Rect work{0, 0, 1024, 768};     // the desktop's work area
  plat::Rect main{};                    // the main window's frame (none)

  // --- what happened ------------------------------------------------------
  std::vector<std::string> events;      // every dialog, one line each
  std::vector<Box> boxes;               // the boxes and shell questions
  std::vector<plat::Report> reports;    // the reports shown
  std::vector<plat::GridReport> gridReports;  // the pictures shown ("GRID\tcaption" in events)
  std::vector<std::string> unanswered;  // lines of the dialogs nobody answered
  int shown = 0, hidden = 0;            // progress windows shown and hidden
  int32_t lastPosition = 0;             // the progress bar as last drawn
  std::string lastProgressText;         // and its text line
  /// Runs at every repaint of a progress window (may click its cancel).
  std::function<void(plat::ProgressDialogLogic&)> onProgressUpdate;
  int processed = 0;                    // processMessages calls

  /// Events of one kind ("MSG", "BOX", ...), whole lines.
  std::vector<std::string> eventsOf(const std::string& kind) const;
  /// The unanswered dialogs so far, forgotten: for a test that expects them.
  std::vector<std::string> takeUnanswered();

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
  void showReport(const plat::Report& report) override;
  void showGridReport(const plat::GridReport& report) override;
  int shellQuestion(const std::string& text, const std::string& caption, unsigned flags) override;
  void progressShow(plat::ProgressDialogLogic&) override { ++shown; }
  void progressHide(plat::ProgressDialogLogic&) override { ++hidden; }
  void progressUpdate(plat::ProgressDialogLogic& form) override {
    lastPosition = form.bar.Position;
    lastProgressText = form.label.Caption;
    if (onProgressUpdate) onProgressUpdate(form);
  }
  plat::Rect workArea() override { return work; }
  plat::Rect mainWindowRect() override { return main; }
  void processMessages() override { ++processed; }

 private:
  int box(const std::string& text, const std::string& caption, unsigned flags);
};

}  // namespace testing_support
