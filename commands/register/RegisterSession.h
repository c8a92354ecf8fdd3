// The register of copies as one menu command uses it. Reads go to the
// register at once (opened at the first); what the command records is kept
// until the command ends and then written in one transaction, so that the
// register is never held while a question waits for the operator.
//
// A register that cannot be opened or written never stops the command:
// the operator is told once, in a journaled box, and the command goes on
// as it would without one. A damaged register is kept aside under another
// name (said in the same way) and a new one started.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/PlatformError.h"
#include "register/Register.h"

class TBackFrm;

class RegisterSession {
 public:
  explicit RegisterSession(TBackFrm& w) : w_(w) {}
  RegisterSession(const RegisterSession&) = delete;
  RegisterSession& operator=(const RegisterSession&) = delete;
  /// Writes what the command recorded.
  ~RegisterSession();

  /// The register for reading; nullptr when it cannot be had.
  reg::Register* get();

  void addCopy(reg::CopyFacts copy);
  void addDeletion(reg::DeletionFacts deletion);
  /// A check refers to a copy already in the register (or to none).
  void addCheck(reg::CheckFacts check);
  /// A copy verified now together with its check (whose copyId it fills):
  /// a medium the register did not know until it was checked.
  void addCheckedCopy(reg::CopyFacts copy, reg::CheckFacts check);
  void addRestore(reg::RestoreFacts restore);
  /// Writes what was recorded so far in one transaction (the command's end
  /// does it too); false when it could not be written (the operator told).
  bool flush();

 private:
  void tell(const plat::PlatformError& error);

  TBackFrm& w_;
  std::unique_ptr<reg::Register> register_;
  bool unavailable_ = false;  // told once; nothing more is tried in this command
  std::vector<std::function<plat::Status(reg::Register&)>> pending_;
};
