#include "support/FakeUi.h"

#include <cstdio>

#include <gtest/gtest.h>

#include "monthdata/selmonth.h"
#include "platform/BoxButtons.h"
#include "platform/WinTypes.h"

namespace {
std::string hex(unsigned value) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%X", value);
  return buf;
}
}  // namespace

std::vector<std::string> FakeUi::eventsOf(const std::string& kind) const {
  std::vector<std::string> found;
  for (const auto& e : events)
    if (e.rfind(kind + "\t", 0) == 0) found.push_back(e);
  return found;
}

bool FakeUi::findWindowByClass(const std::string& className) {
  return windowClasses.count(className) != 0;
}

void FakeUi::setApplicationTitle(const std::string& t) {
  title = t;
  events.push_back("TITLE\t" + t);
}

void FakeUi::setMainCaption(const std::string& caption) { events.push_back("CAPTION\t" + caption); }

int FakeUi::messageBox(const std::string& text, const std::string& caption, unsigned flags) {
  int answer = plat::IDOK;
  if ((flags & plat::MB_TYPEMASK) != plat::MB_OK) {
    if (boxAnswers.empty()) {
      ADD_FAILURE() << "no answer scripted for the box: " << caption << " / " << text;
      answer = plat::refusingAnswer(flags);
    } else {
      answer = boxAnswers.front();
      boxAnswers.pop_front();
    }
  }
  events.push_back("BOX\t" + caption + "\t" + text + "\t" + hex(flags) + "\t" + std::to_string(answer));
  return answer;
}

void FakeUi::showMessage(const std::string& text) { events.push_back("MSG\t" + text); }

bool FakeUi::inputQuery(const std::string& caption, const std::string& prompt, std::string& value) {
  std::string line = "INPUT\t" + caption + "\t" + prompt + "\t" + value + "\t";
  std::optional<std::string> answer;
  if (inputAnswers.empty()) {
    ADD_FAILURE() << "no answer scripted for the input dialog: " << caption;
  } else {
    answer = inputAnswers.front();
    inputAnswers.pop_front();
  }
  events.push_back(line + (answer ? *answer : "<cancel>"));
  if (!answer) return false;
  value = *answer;
  return true;
}

void FakeUi::messageBeep(unsigned type) { events.push_back("BEEP\t" + hex(type)); }

void FakeUi::showException(const std::string& message) { events.push_back("ERROR\t" + message); }

int FakeUi::showMonthDialog(plat::MonthDialogLogic& form) {
  char shown[16];
  std::snprintf(shown, sizeof shown, "%04d-%02d", form.seYear, form.seMonth);
  events.push_back(std::string("MONTH\t") + shown);
  if (!monthDialog) {
    ADD_FAILURE() << "no answer scripted for the month dialog";
    return plat::IDCANCEL;
  }
  return monthDialog(form);
}

int FakeUi::shellQuestion(const std::string& text, const std::string& caption, unsigned) {
  ADD_FAILURE() << "unexpected shell question: " << caption << " / " << text;
  return plat::IDCANCEL;
}
