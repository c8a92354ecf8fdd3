// The shell's dialogs on the Ui port, shared by the copy and delete of every
// platform layer: its questions (Yes / Yes to all / No / Cancel), its error
// box and the progress window with its cancel button.
#pragma once

#include <cstdint>
#include <string>

namespace plat {

/// The shell's four-way answer.
enum class Reply { Yes, YesToAll, No, Cancel };
/// Asks one of the shell's questions; `yesToAll` offers that button too.
Reply askShell(const std::string& text, const char* caption, unsigned flags, bool yesToAll);
/// Reports a failure in the shell's error box (OK button only).
void reportShellError(const char* caption, const std::string& text);

/// The operation's bracket on the Ui port: shellBegin on construction,
/// shellEnd on destruction; progress() answers false once cancelled.
class ShellSession {
 public:
  ShellSession(unsigned operation, uint16_t flags, const std::string& title);
  ~ShellSession();
  ShellSession(const ShellSession&) = delete;
  ShellSession& operator=(const ShellSession&) = delete;

  void setTotal(uint64_t total) { total_ = total; }
  /// Adds `amount` to what is done and shows it; false when the operator
  /// cancelled (now or before).
  [[nodiscard]] bool progress(uint64_t amount);

 private:
  uint64_t done_ = 0, total_ = 0;
  bool cancelled_ = false;
};

}  // namespace plat
