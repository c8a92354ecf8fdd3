// RefusingUi: the Ui port with nobody in front of it. Nothing is shown;
// every question gets its refusing answer (Cancel, else No; the input and
// month dialogs are cancelled), so nothing happens that nobody asked for.
// A progress window nobody sees is never cancelled. The application title
// is kept, so plain message boxes still know their caption.
//
// The base of every Ui that answers only some dialogs (test fakes, the
// fuzzers, the benchmarks, the headless driver): it overrides what it
// answers and inherits the refusal for the rest.
#pragma once

#include <string>

#include "platform/Ui.h"

namespace plat {

class RefusingUi : public Ui {
 public:
  bool findWindowByClass(const std::string& className) override;
  void setApplicationTitle(const std::string& title) override;
  std::string applicationTitle() override;
  void setMainCaption(const std::string& caption) override;

  int messageBox(const std::string& text, const std::string& caption, unsigned flags) override;
  void showMessage(const std::string& text) override;
  bool inputQuery(const std::string& caption, const std::string& prompt, std::string& value) override;
  void messageBeep(unsigned type) override;
  void showException(const std::string& message) override;

  int showMonthDialog(MonthDialogLogic& form) override;
  void showReport(const Report& report) override;
  void showGridReport(const GridReport& report) override;

  int shellQuestion(const std::string& text, const std::string& caption, unsigned flags) override;
  void shellBegin(unsigned operation, unsigned flags, const std::string& title) override;
  bool shellProgress(unsigned long long done, unsigned long long total) override;
  void shellEnd() override;

  void progressShow(ProgressDialogLogic& form) override;
  void progressHide(ProgressDialogLogic& form) override;
  void progressUpdate(ProgressDialogLogic& form) override;
  Rect workArea() override;
  Rect mainWindowRect() override;
  void processMessages() override;

 private:
  std::string title_;
};

}  // namespace plat
