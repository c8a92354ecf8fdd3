// The progress windows.
//
// ArchiveProgressView shows a TProgressForm (the engine's progress
// dialog): modeless, on top, at the form's bounds, its controls where the
// form lays them out; its button and Escape call the form's bnCancelClick.
// ShellProgressWindow is the shell's own progress window during a copy or
// deletion: the title, a bar and "Отмена"; the cancel makes the operation
// stop.
#pragma once

#include <string>

#include "platform/Dialogs.h"

#include "gui-win32/DialogWindow.h"

namespace wingui {

class ArchiveProgressView final : public DialogWindow {
 public:
  enum : int { kLabel = 101, kBar, kButton };

  explicit ArchiveProgressView(plat::ProgressDialogLogic& form);
  /// Shows the form's caption, bounds, text, bar and button.
  void refresh();

 protected:
  Frame frame() const override;
  bool build() override;
  void command(int id, int code) override;

 private:
  plat::ProgressDialogLogic& form_;
};

class ShellProgressWindow final : public DialogWindow {
 public:
  enum : int { kTitle = 101, kBar, kCancel = IDCANCEL };

  explicit ShellProgressWindow(const std::string& title);
  void setProgress(unsigned long long done, unsigned long long total);
  bool cancelled() const { return cancelled_; }

 protected:
  Frame frame() const override;
  bool build() override;
  void command(int id, int code) override;

 private:
  std::wstring title_;
  bool cancelled_ = false;
};

}  // namespace wingui
