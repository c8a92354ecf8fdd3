/*
 * Turns the program's UI calls into Qt windows and records them through trace_. Boxes and dialogs
 * run modally and return an answer, while the two kinds of progress window are only shown, and
 * live on between calls while the work runs on the same thread. Such work has to come back here to
 * process events, or the windows neither repaint nor see a cancel. Progress windows are held in
 * QPointers, which turn null when Qt deletes a window with its parent. commandFinished() clears
 * what a command left open.
 */
#include "gui/QtUi.h"

#include <QApplication>
#include <QGuiApplication>
#include <QInputDialog>
#include <QLayout>
#include <QLineEdit>
#include <QScreen>

#include "gui/AboutWindow.h"
#include "gui/MessageBoxes.h"
#include "gui/MonthDialog.h"
#include "gui/ProgressViews.h"
#include "gui/GridReportWindow.h"
#include "gui/ReportWindow.h"
#include "gui/WindowProbe.h"
#include "platform/WinTypes.h"

namespace gui {
namespace {

QString qs(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

QtUi::QtUi() = default;

QtUi::~QtUi() {
  // Deleting through the QPointer does nothing if the main window, as parent, has already deleted
  // the view.
  delete shellProgress_.data();
  for (auto& [form, view] : progress_) delete view.data();
}

void QtUi::setMainWindow(QWidget* window) { main_ = window; }

// The active modal window comes first, so a box opened from a dialog, or during a modal shell
// progress window, stands above it. Before setMainWindow this may be null, and the box then has no
// parent.
QWidget* QtUi::owner() const {
  if (QWidget* modal = QApplication::activeModalWidget()) return modal;
  return main_.data();
}

void QtUi::commandFinished() {
  for (auto& [form, view] : progress_) delete view.data();
  // The keys are form addresses. A later form could be created at the same address and would
  // otherwise find an entry made for the old one.
  progress_.clear();
  delete shellProgress_.data();
}

// --- start-up ------------------------------------------------------------------

bool QtUi::findWindowByClass(const std::string& className) { return x11WindowOfClassExists(className); }

void QtUi::setApplicationTitle(const std::string& title) {
  title_ = title;
  // A separate flag, so that a title set to an empty string still counts as set.
  titleSet_ = true;
}

std::string QtUi::applicationTitle() {
  // Until the program sets its title, the platform's default: the name of
  // the program file.
  return titleSet_ ? title_ : QCoreApplication::applicationName().toStdString();
}

void QtUi::setMainCaption(const std::string& caption) {
  // Traced even when there is no main window yet to carry the caption.
  trace_.caption(caption);
  if (main_) main_->setWindowTitle(qs(caption));
}

// --- boxes -----------------------------------------------------------------------

int QtUi::messageBox(const std::string& text, const std::string& caption, unsigned flags) {
  // Traced after the box closes, since the line includes the answer.
  const int answer = execMessageBox(owner(), qs(caption), qs(text), flags);
  trace_.box(caption, text, flags, answer);
  return answer;
}

void QtUi::showMessage(const std::string& text) {
  (void)execMessageBox(owner(), qs(applicationTitle()), qs(text), plat::MB_OK);
  trace_.message(text);
}

bool QtUi::inputQuery(const std::string& caption, const std::string& prompt, std::string& value) {
  // Kept because value is overwritten on OK, and the trace shows both the starting and the entered
  // text. On cancel value stays as it was and the trace gets a null pointer.
  const std::string initial = value;
  QInputDialog dialog(owner());
  dialog.setObjectName(QStringLiteral("inputQuery"));
  dialog.setWindowTitle(qs(caption));
  dialog.setLabelText(qs(prompt));
  dialog.setInputMode(QInputDialog::TextInput);
  dialog.setTextValue(qs(value));
  dialog.setOkButtonText(QStringLiteral("ОК"));
  dialog.setCancelButtonText(QStringLiteral("Отмена"));
  // The dialog sizes itself to its layout: the entry field is widened
  // instead, so that the caption shows whole.
  if (auto* edit = dialog.findChild<QLineEdit*>()) {
    const QMargins margins = dialog.layout() ? dialog.layout()->contentsMargins() : QMargins();
    // The margins are taken off because the layout adds them around the field: a needed width of
    // 400 with margins of 10 on each side makes the field at least 380.
    edit->setMinimumWidth(captionWidthNeeded(dialog, qs(caption)) - margins.left() - margins.right());
  }
  const bool entered = dialog.exec() == QDialog::Accepted;
  if (entered) value = dialog.textValue().toStdString();
  trace_.input(caption, prompt, initial, entered ? &value : nullptr);
  return entered;
}

void QtUi::messageBeep(unsigned) {
  trace_.beep();
  QApplication::beep();
}

void QtUi::showException(const std::string& message) {
  // Traced before the box opens, unlike messageBox, so the error is on record while the box still
  // waits.
  trace_.error(message);
  (void)execMessageBox(owner(), qs(applicationTitle()), qs(message), plat::MB_ICONERROR);
}

// --- dialogs ---------------------------------------------------------------------

int QtUi::showMonthDialog(plat::MonthDialogLogic& form) {
  // Read before the dialog runs, as the form's values may have changed by the time the trace line
  // is written.
  const int shownYear = form.seYear, shownMonth = form.seMonth;
  MonthDialog dialog(form, owner());
  const int result = dialog.exec() == QDialog::Accepted ? plat::IDOK : plat::IDCANCEL;
  trace_.month(shownYear, shownMonth, result == plat::IDOK, form.seYear, form.seMonth);
  return result;
}

void QtUi::showAboutBox(plat::AboutBoxLogic& box) {
  AboutWindow window(box, owner());
  window.exec();
}

void QtUi::showReport(const plat::Report& report) {
  ReportWindow window(report, owner());
  window.exec();
  // Written once the window closes, so anything traced by the report's action buttons comes
  // earlier in the trace.
  trace_.report(report);
}

void QtUi::showGridReport(const plat::GridReport& report) {
  GridReportWindow window(report, owner());
  window.exec();
  trace_.gridReport(report);
}

// --- shell operations ------------------------------------------------------------

int QtUi::shellQuestion(const std::string& text, const std::string& caption, unsigned flags) {
  // The shell's questions stand above its progress window.
  const int answer = execMessageBox(owner(), qs(caption), qs(text), flags);
  trace_.box(caption, text, flags, answer);
  return answer;
}

void QtUi::shellBegin(unsigned operation, unsigned flags, const std::string& title) {
  trace_.shell(operation, flags, title);
  // A window left from an earlier operation goes even if this one shows none; the QPointer is null
  // afterwards.
  delete shellProgress_.data();
  // Without this flag no window exists, and shellProgress then always answers true, which means
  // carry on.
  if (!(flags & plat::FOF_SIMPLEPROGRESS)) return;
  shellProgress_ = new ShellProgressWindow(qs(title), main_.data());
  shellProgress_->show();
  // Lets the window appear before the operation keeps the thread busy.
  QCoreApplication::processEvents();
}

bool QtUi::shellProgress(unsigned long long done, unsigned long long total) {
  if (!shellProgress_) return true;
  shellProgress_->setProgress(done, total);
  // A click on the cancel button is delivered here, so this has to run before cancelled() is read.
  QCoreApplication::processEvents();
  return !shellProgress_->cancelled();
}

void QtUi::shellEnd() { delete shellProgress_.data(); }

// --- archive progress dialog -----------------------------------------------------

void QtUi::progressShow(plat::ProgressDialogLogic& form) {
  // Adds a null entry for a form seen for the first time. A form hidden and shown again gets its
  // old view back, brought up to date by refresh().
  QPointer<ArchiveProgressView>& view = progress_[&form];
  if (!view) view = new ArchiveProgressView(form, main_.data());
  view->refresh();
  view->show();
  QCoreApplication::processEvents();
}

void QtUi::progressHide(plat::ProgressDialogLogic& form) {
  const auto found = progress_.find(&form);
  if (found == progress_.end() || !found->second) return;
  found->second->hide();
}

void QtUi::progressUpdate(plat::ProgressDialogLogic& form) {
  // Looked up with find, not [], so a form that was never shown is ignored and gains no entry. No
  // events are processed here; a cancel click waits for the next call that does so.
  const auto found = progress_.find(&form);
  if (found == progress_.end() || !found->second) return;
  found->second->refresh();
}

plat::Rect QtUi::workArea() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return {};
  const QRect area = screen->availableGeometry();
  return {area.left(), area.top(), area.width(), area.height()};
}

plat::Rect QtUi::mainWindowRect() {
  if (!main_ || !main_->isVisible()) return {};
  // The frame geometry includes the title bar and borders the window manager adds.
  const QRect frame = main_->frameGeometry();
  return {frame.left(), frame.top(), frame.width(), frame.height()};
}

void QtUi::processMessages() { QCoreApplication::processEvents(); }

}  // namespace gui
