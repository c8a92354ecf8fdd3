/*
 * Turns the Ui port's button codes into a Reply and brackets a shell operation's progress window,
 * so that shellEnd follows shellBegin even when the operation returns early.
 */
#include "platform/ShellDialogs.h"

#include "platform/Ports.h"
#include "platform/WinTypes.h"

namespace plat {

Reply askShell(const std::string& text, const char* caption, unsigned flags, bool yesToAll) {
  if (yesToAll) flags |= MB_SHELL_YESTOALL;
  switch (ui().shellQuestion(text, caption, flags)) {
    case IDYES: return Reply::Yes;
    case IDYESTOALL: return Reply::YesToAll;
    case IDNO: return Reply::No;
    default: return Reply::Cancel;
  }
}

void reportShellError(const char* caption, const std::string& text) {
  (void)ui().shellQuestion(text, caption, MB_OK | MB_ICONERROR);
}

ShellSession::ShellSession(unsigned operation, uint16_t flags, const std::string& title) {
  ui().shellBegin(operation, flags, title);
}

ShellSession::~ShellSession() { ui().shellEnd(); }

bool ShellSession::progress(uint64_t amount) {
  // A cancel is final: later calls neither add to the count nor ask the Ui again.
  if (cancelled_) return false;
  done_ += amount;
  if (!ui().shellProgress(done_, total_)) cancelled_ = true;
  return !cancelled_;
}

}  // namespace plat
