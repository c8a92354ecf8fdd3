#include "support/FakeUi.h"

#include "headless/DialogLines.h"
#include "platform/BoxButtons.h"
#include "platform/WinTypes.h"

namespace testing_support {

std::vector<std::string> FakeUi::eventsOf(const std::string& kind) const {
  std::vector<std::string> found;
  for (const auto& e : events)
    if (e.rfind(kind + "\t", 0) == 0) found.push_back(e);
  return found;
}

std::vector<std::string> FakeUi::takeUnanswered() {
  std::vector<std::string> taken;
  taken.swap(unanswered);
  return taken;
}

bool FakeUi::findWindowByClass(const std::string& className) {
  return windowClasses.count(className) != 0;
}

void FakeUi::setApplicationTitle(const std::string& t) {
  title = t;
  events.push_back("TITLE\t" + t);
}

void FakeUi::setMainCaption(const std::string& caption) { events.push_back("CAPTION\t" + caption); }

int FakeUi::box(const std::string& text, const std::string& caption, unsigned flags) {
  int answer = plat::IDOK;
  bool scripted = true;
  if (plat::boxButtons(flags).size() > 1) {
    if (boxAnswers.empty()) {
      scripted = false;
      answer = plat::refusingAnswer(flags);
    } else {
      BoxAnswer next = std::move(boxAnswers.front());
      boxAnswers.pop_front();
      if (next.before) next.before();
      answer = next.button;
    }
  }
  const std::string line = "BOX\t" + caption + "\t" + text + "\t" + flagsField(flags) + "\t" + std::to_string(answer);
  events.push_back(line);
  if (!scripted) unanswered.push_back(line);
  boxes.push_back({text, caption, flags, answer});
  return answer;
}

int FakeUi::messageBox(const std::string& text, const std::string& caption, unsigned flags) {
  return box(text, caption, flags);
}

int FakeUi::shellQuestion(const std::string& text, const std::string& caption, unsigned flags) {
  return box(text, caption, flags);
}

void FakeUi::showMessage(const std::string& text) { events.push_back("MSG\t" + text); }

bool FakeUi::inputQuery(const std::string& caption, const std::string& prompt, std::string& value) {
  std::optional<std::string> answer;
  const bool scripted = !inputAnswers.empty();
  if (scripted) {
    answer = inputAnswers.front();
    inputAnswers.pop_front();
  }
  const std::string line = "INPUT\t" + caption + "\t" + prompt + "\t" + value + "\t" + (answer ? *answer : "<cancel>");
  events.push_back(line);
  if (!scripted) unanswered.push_back(line);
  if (!answer) return false;
  value = *answer;
  return true;
}

void FakeUi::messageBeep(unsigned type) { events.push_back("BEEP\t" + flagsField(type)); }

void FakeUi::showException(const std::string& message) { events.push_back("ERROR\t" + message); }

int FakeUi::showMonthDialog(plat::MonthDialogLogic& form) {
  const std::string line = "MONTH\t" + monthField(form.seYear, form.seMonth);
  events.push_back(line);
  if (!monthDialog) {
    unanswered.push_back(line);
    return plat::IDCANCEL;
  }
  return monthDialog(form);
}

void FakeUi::showReport(const plat::Report& report) {
  events.push_back("REPORT\t" + report.caption);
  reports.push_back(report);
}

void FakeUi::showGridReport(const plat::GridReport& report) {
  events.push_back("GRID\t" + report.caption);
  gridReports.push_back(report);
}

}  // namespace testing_support
