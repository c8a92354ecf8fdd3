/*
 * Answers modal Qt dialogs from a 10 ms timer that is served by the dialogs' own event loops, so
 * the driver has to exist before the command under test runs. Each tick takes the active modal
 * widget, marks it as driven, and then closes a report, confirms a one-button box, runs the next
 * queued step or refuses the dialog. Script lines become steps through answer(), which parses the
 * words at once but looks for the widgets only when the step meets its dialog.
 */
#include "DialogDriver.h"

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

namespace guitest {
namespace {

const char* const kDriven = "guitestDriven";

QPushButton* buttonOf(QWidget* dialog, const QString& textOrName) {
  for (QPushButton* b : dialog->findChildren<QPushButton*>())
    if (b->text() == textOrName || b->objectName() == textOrName) return b;
  return nullptr;
}

// The reason goes to the log, not to unexpected(). Escape is pressed so that the dialog's event
// loop is not left waiting for an answer.
void failStep(QWidget* dialog, const QString& why) {
  qWarning("DialogDriver: %s (dialog \"%s\")", qPrintable(why), qPrintable(dialog->windowTitle()));
  QTest::keyClick(dialog, Qt::Key_Escape);
}

// Steps a spin with the Up/Down keys until it shows `target`.
void stepTo(QSpinBox* spin, int target) {
  spin->setFocus();
  // With a single step of 1, going from 2004 to 2001 takes three Down keys. The guard ends the
  // loop after 400 keys when the target lies outside the spin's range and can't be reached.
  for (int guard = 0; spin->value() != target && guard < 400; ++guard)
    QTest::keyClick(spin, spin->value() < target ? Qt::Key_Up : Qt::Key_Down);
}

}  // namespace

DialogDriver::DialogDriver() {
  connect(&timer_, &QTimer::timeout, this, &DialogDriver::poll);
  timer_.start(10);
}

DialogDriver::~DialogDriver() = default;

DialogDriver& DialogDriver::then(Step step) {
  steps_.push_back(std::move(step));
  return *this;
}

DialogDriver& DialogDriver::script(const QString& answers) {
  for (const QString& raw : answers.split('\n')) {
    const QString line = raw.trimmed();
    if (line.isEmpty() || line.startsWith('#')) continue;
    // The untrimmed line is passed on so that a text answer keeps its trailing spaces: "text AB "
    // types "AB ".
    then(answer(raw));
  }
  return *this;
}

DialogDriver& DialogDriver::onReport(Step look) {
  reportLook_ = std::move(look);
  return *this;
}

DialogDriver::Step DialogDriver::click(const QString& button) {
  return [button](QWidget* dialog) {
    if (QPushButton* b = buttonOf(dialog, button))
      b->click();
    else
      failStep(dialog, "no button " + button);
  };
}

DialogDriver::Step DialogDriver::answer(const QString& rawLine) {
  const QString line = rawLine.trimmed();
  const QString word = line.section(' ', 0, 0).toLower();
  if (word == "text") {
    const QString text = rawLine.mid(rawLine.indexOf("text ") + 5);
    return [text](QWidget* dialog) {
      auto* edit = dialog->findChild<QLineEdit*>();
      if (!edit) return failStep(dialog, "no input field");
      edit->setFocus();
      edit->selectAll();
      QTest::keyClick(edit, Qt::Key_Delete);
      QTest::keyClicks(edit, text);
      QTest::keyClick(edit, Qt::Key_Return);
    };
  }
  if (word == "month") {
    // "month 2004-03" gives 2004 and 3; a missing or non-numeric part becomes 0.
    const QStringList parts = line.section(' ', 1, 1).split('-');
    const int year = parts.value(0).toInt(), month = parts.value(1).toInt();
    return [year, month](QWidget* dialog) {
      auto* seYear = dialog->findChild<QSpinBox*>("seYear");
      auto* seMonth = dialog->findChild<QSpinBox*>("seMonth");
      if (!seYear || !seMonth) return failStep(dialog, "not the month dialog");
      stepTo(seYear, year);
      stepTo(seMonth, month);
      buttonOf(dialog, "bnOK")->click();
    };
  }
  static const QMap<QString, QString> kButtons = {{"ok", "button1"},  {"cancel", "button2"},
                                                  {"yes", "button6"}, {"no", "button7"},
                                                  {"yesall", "button10"}};
  const QString button = kButtons.value(word);
  // Which dialog will be met is not known while parsing, so the step carries both the word and the
  // button name mapped from it and chooses between them when it runs.
  return [button, word](QWidget* dialog) {
    if (dialog->objectName() == "inputQuery" || dialog->objectName() == "fmMonth") {
      // ok / cancel on the input and month dialogs: their own buttons.
      const bool ok = word == "ok";
      // These two dialogs offer a plain choice: "ok" presses the accepting button and every other
      // word, "no" for instance, the cancelling one.
      const bool input = dialog->objectName() == "inputQuery";
      const QString name = input ? (ok ? "ОК" : "Отмена") : (ok ? "bnOK" : "bnCancel");
      if (QPushButton* b = buttonOf(dialog, name))
        b->click();
      else
        failStep(dialog, "no button " + name);
      return;
    }
    if (QPushButton* b = buttonOf(dialog, button))
      b->click();
    else
      failStep(dialog, "no button for " + word);
  };
}

void DialogDriver::poll() {
  QWidget* dialog = QApplication::activeModalWidget();
  // A dialog can still be active on later ticks after its answer; the mark on the widget keeps it
  // from using up a second step.
  if (!dialog || !dialog->isVisible() || dialog->property(kDriven).toBool()) return;
  const QString name = dialog->objectName();
  // Left before the mark and the title list, so progress windows never appear in seen().
  if (name == "ShellProgress" || name == "ProgressForm") return;
  dialog->setProperty(kDriven, true);
  seen_ << dialog->windowTitle();

  if (name == "reportWindow" || name == "gridReportWindow") {
    if (reportLook_) reportLook_(dialog);
    // A look that opened more over it (by a queued click) looks again once
    // that is done.
    if (dialog->property(kLookAgain).toBool()) {
      // Both marks are cleared so that a later tick, with this window in front again, handles it
      // as newly met; its title then enters seen() once more.
      dialog->setProperty(kLookAgain, false);
      dialog->setProperty(kDriven, false);
      return;
    }
    // The look may have closed the window itself.
    if (dialog->isVisible()) buttonOf(dialog, "bnClose")->click();
    return;
  }
  auto* box = qobject_cast<QMessageBox*>(dialog);
  if (box && box->buttons().size() == 1) {
    box->buttons().front()->click();
    return;
  }
  if (steps_.empty()) {
    unexpected_ << dialog->windowTitle() + ": " + (box ? box->text() : name);
    if (box)
      box->buttons().back()->click();
    else
      QTest::keyClick(dialog, Qt::Key_Escape);
    return;
  }
  // Taken off the queue before the call, so finished() is already true while the last step runs.
  Step step = std::move(steps_.front());
  steps_.pop_front();
  step(dialog);
}

}  // namespace guitest
