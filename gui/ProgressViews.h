// The progress windows.
//
// ArchiveProgressView shows a TProgressForm (the engine's progress dialog):
// non-modal, on top, at the form's bounds; its button, Escape and the
// window's close button call the form's bnCancelClick. ShellProgressWindow is the shell's own modal progress
// window during a copy or deletion: the title, a bar and "Отмена"; the
// cancel (or closing the window) makes the operation stop.
#pragma once

#include <QDialog>

#include "platform/Dialogs.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace gui {

class ArchiveProgressView : public QDialog {
  Q_OBJECT
 public:
  ArchiveProgressView(plat::ProgressDialogLogic& form, QWidget* parent);
  /// Shows the form's caption, text, bar and button.
  void refresh();

 protected:
  void reject() override;  // Escape and the close button cancel as the button does

 private:
  plat::ProgressDialogLogic& form_;
  QLabel* label_;
  QProgressBar* bar_;
  QPushButton* button_;
};

class ShellProgressWindow : public QDialog {
  Q_OBJECT
 public:
  ShellProgressWindow(const QString& title, QWidget* parent);
  void setProgress(unsigned long long done, unsigned long long total);
  bool cancelled() const { return cancelled_; }

 protected:
  void reject() override;  // Escape and the close button cancel

 private:
  QProgressBar* bar_;
  bool cancelled_ = false;
};

}  // namespace gui
