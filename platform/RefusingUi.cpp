/*
 * Answers the whole Ui port without showing anything or waiting for anyone. Both kinds of
 * question, messageBox and shellQuestion, take their answer from refusingAnswer, which sees only
 * the button flags and not the text. The title is the only state, written by setApplicationTitle
 * and read back by applicationTitle.
 */
#include "platform/RefusingUi.h"

#include "platform/BoxButtons.h"
#include "platform/WinTypes.h"

namespace plat {

bool RefusingUi::findWindowByClass(const std::string&) { return false; }
void RefusingUi::setApplicationTitle(const std::string& title) { title_ = title; }
std::string RefusingUi::applicationTitle() { return title_; }
void RefusingUi::setMainCaption(const std::string&) {}

int RefusingUi::messageBox(const std::string&, const std::string&, unsigned flags) {
  return refusingAnswer(flags);
}
void RefusingUi::showMessage(const std::string&) {}
// The caller's value is left untouched, so false is the only sign that nothing was entered.
bool RefusingUi::inputQuery(const std::string&, const std::string&, std::string&) { return false; }
void RefusingUi::messageBeep(unsigned) {}
void RefusingUi::showException(const std::string&) {}

int RefusingUi::showMonthDialog(MonthDialogLogic&) { return IDCANCEL; }
void RefusingUi::showReport(const Report&) {}

void RefusingUi::showGridReport(const GridReport&) {}

int RefusingUi::shellQuestion(const std::string&, const std::string&, unsigned flags) {
  return refusingAnswer(flags);
}
void RefusingUi::shellBegin(unsigned, unsigned, const std::string&) {}
// True means go on; ShellSession::progress takes false as a cancel.
bool RefusingUi::shellProgress(unsigned long long, unsigned long long) { return true; }
void RefusingUi::shellEnd() {}

void RefusingUi::progressShow(ProgressDialogLogic&) {}
void RefusingUi::progressHide(ProgressDialogLogic&) {}
void RefusingUi::progressUpdate(ProgressDialogLogic&) {}
Rect RefusingUi::workArea() { return {}; }
Rect RefusingUi::mainWindowRect() { return {}; }
void RefusingUi::processMessages() {}

}  // namespace plat
