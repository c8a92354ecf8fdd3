/*
 * Builds a small station in a temporary folder, points the process at it (environment, working
 * folder, ports) and puts the old state back at the end. Dialogs go to a Ui that answer() replaces
 * as a whole; the box hooks live in ScriptedPorts and are reached by pointer, so they outlast the
 * Ui, while a pending cancellation goes with it. Lines from every Ui gather in the same stream
 * until take() empties it.
 */
#include "support/ScriptedPorts.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "headless/AnswerScript.h"
#include "headless/ScriptedUi.h"
#include "platform/DateTime.h"
#include "platform/WinTypes.h"
#include "platform/posix/PosixPlatform.h"
#include "support/DialogLines.h"
#include "support/DriveTable.h"

namespace testing_support {

// ScriptedUi whose progress (the shell's, or a progress window's) can be
// cancelled at a chosen report.
class ScriptedPorts::Ui : public ScriptedUi {
 public:
  Ui(std::ostream& lines, std::unique_ptr<AnswerScript> answers)
      : ScriptedUi(lines, std::move(answers)), out(lines) {}
  // Reports left until the cancelled one; 0 means none is due. With 3, two reports pass, the third
  // brings it to 0 and is cancelled, and the count then rests.
  int cancelAt = 0;
  bool shellProgress(unsigned long long done, unsigned long long total) override {
    (void)ScriptedUi::shellProgress(done, total);
    if (cancelAt > 0 && --cancelAt == 0) {
      // The cancellation holds for later reports too, until shellEnd() clears it for the next
      // operation.
      shellCancelled = true;
      return false;
    }
    return !shellCancelled;
  }
  void shellEnd() override { shellCancelled = false; }
  // A progress window's report counts as the shell's does: «Отмена» clicked at the chosen one.
  void progressUpdate(plat::ProgressDialogLogic& form) override {
    ScriptedUi::progressUpdate(form);
    if (cancelAt > 0 && --cancelAt == 0) form.bnCancelClick();
  }
  int messageBox(const std::string& text, const std::string& caption, unsigned flags) override {
    // The hook runs before the answer is chosen, so what it changes on disk is there when the
    // program acts on the answer. Both levels are tested: the pointer is null until answer() sets
    // it, and the function behind it may be empty.
    if (whileOpen && *whileOpen) (*whileOpen)(text);
    if (chooser && *chooser) return chosen(text, caption, flags);
    return ScriptedUi::messageBox(text, caption, flags);
  }
  int shellQuestion(const std::string& text, const std::string& caption, unsigned flags) override {
    if (whileOpen && *whileOpen) (*whileOpen)(text);
    if (chooser && *chooser) return chosen(text, caption, flags);
    return ScriptedUi::shellQuestion(text, caption, flags);
  }
  // The chooser's answer, printed as the script's would be.
  int chosen(const std::string& text, const std::string& caption, unsigned flags) {
    const int answer = (*chooser)(text, flags);
    out << boxLine(caption, text, flags, buttonWord(answer)) << "\n";
    return answer;
  }
  std::ostream& out;
  bool shellCancelled = false;
  const std::function<void(const std::string&)>* whileOpen = nullptr;
  const std::function<int(const std::string&, unsigned)>* chooser = nullptr;
};

namespace {

void setEnv(const char* name, const std::string& value, std::string& saved, bool& had) {
  // The value is copied at once, since setenv() may invalidate the pointer getenv() gave. `had`
  // tells a variable that was set but empty from one that was unset, which restoreEnv() removes
  // again.
  if (const char* old = std::getenv(name)) {
    saved = old;
    had = true;
  }
  ::setenv(name, value.c_str(), 1);
}

void restoreEnv(const char* name, const std::string& saved, bool had) {
  if (had)
    ::setenv(name, saved.c_str(), 1);
  else
    ::unsetenv(name);
}

}  // namespace

// The ports are saved in the initializer list, before any step below replaces them. A failed
// platform step throws, so a test does not start on half-installed ports.
ScriptedPorts::ScriptedPorts(const TempDir& tmp) : tmp_(tmp), saved_(plat::ports()) {
  tmp.make("c/STATION/BACKUP");
  tmp.make("a");
  tmp.make("config");
  const std::string home = (tmp.path() / "home").string();
  setEnv("HOME", home, savedHome_, hadHome_);
  setEnv("XDG_DATA_HOME", home + "/.local/share", savedData_, hadData_);

  // The process works in the station's program folder, as the program does.
  std::filesystem::current_path(tmp.path() / "c/STATION/BACKUP");
  const auto check = [](const plat::Status& step) {
    if (!step.ok()) throw std::runtime_error(step.error().message);
  };
  check(plat::posix::install((tmp.path() / "config").string()));
  check(DriveTable().fixed('C', tmp.path() / "c").removable('A', tmp.path() / "a").install());
  check(plat::posix::setCurrentHostDir((tmp.path() / "c/STATION/BACKUP").string()));

  clock.value = plat::encodeDateTime({2004, 4, 5, 14, 3, 27, 0});
  // Tests can move the time later by assigning clock.value, because the ports hold the member's
  // address.
  plat::ports().clock = &clock;
  // An empty script still installs a Ui, so ui_ is not null for cancelProgressAt() and
  // answerMissing().
  answer("");
}

ScriptedPorts::~ScriptedPorts() {
  // This comes before the members are destroyed: the ports still point to ui_ and clock until
  // here.
  plat::ports() = saved_;
  restoreEnv("HOME", savedHome_, hadHome_);
  restoreEnv("XDG_DATA_HOME", savedData_, hadData_);
}

void ScriptedPorts::answer(const std::string& script) {
  answers_ = std::make_unique<std::istringstream>(script);
  auto ui = std::make_unique<Ui>(out_, std::make_unique<AnswerScript>(*answers_));
  // The addresses of the members are handed over, so a hook set after this call works on the
  // current Ui as well.
  ui->whileOpen = &whileBoxOpen_;
  ui->chooser = &chooser_;
  plat::ports().ui = ui.get();
  ui_ = std::move(ui);  // the old one goes after the ports point to the new one
}

// Counts on the current Ui only. Call it after answer(), whose new Ui starts with no cancellation
// due.
void ScriptedPorts::cancelProgressAt(int call) { ui_->cancelAt = call; }

void ScriptedPorts::answerBoxesWith(std::function<int(const std::string&, unsigned)> chooser) {
  chooser_ = std::move(chooser);
}

void ScriptedPorts::whileBoxOpen(std::function<void(const std::string&)> action) {
  whileBoxOpen_ = std::move(action);
}

std::string ScriptedPorts::take() {
  std::string text = out_.str();
  out_.str("");
  return text;
}

bool ScriptedPorts::answerMissing() const { return ui_->answerMissing(); }

std::string ScriptedPorts::trash() const { return (tmp_.path() / "home/.local/share/Trash").string(); }

}  // namespace testing_support
