/*
 * Queues what a command records as closures that take the register, and runs the queue inside one
 * transaction in flush, which the destructor calls as well. The register is opened by the first
 * get, whether a reader asks or flush does. After tell has run, get answers null for the rest of
 * the session, and a flush with something queued drops it and returns false.
 */
#include "commands/register/RegisterSession.h"

#include "app/frmBack.h"
#include "platform/WinTypes.h"

namespace {
constexpr const char* kCaption = "Реестр копий";
}

RegisterSession::~RegisterSession() { (void)flush(); }

// Destroys the open register, so a pointer taken from get earlier is dead after this call.
void RegisterSession::tell(const plat::PlatformError& error) {
  if (unavailable_) return;
  unavailable_ = true;
  register_.reset();
  const std::string where = error.path.empty() ? w_.RegisterPath : error.path;
  w_.AskAndLog("Реестр копий недоступен: " + where + "\r" + error.message +
                   "\rКоманда выполняется без записи в реестр.",
               kCaption, plat::MB_ICONWARNING);
}

reg::Register* RegisterSession::get() {
  if (register_ || unavailable_) return register_.get();
  std::string aside;
  auto opened = reg::Register::open(w_.RegisterPath, &aside);
  // Looked at before the result of the opening: a damaged register may have been set aside even
  // though starting the new one failed, and then both boxes appear.
  if (!aside.empty())
    w_.AskAndLog("Реестр копий повреждён и отложен как " + aside + ".\rНачат новый реестр.", kCaption,
                 plat::MB_ICONWARNING);
  if (!opened.ok()) {
    tell(opened.error());
    return nullptr;
  }
  register_ = std::move(*opened);
  return register_.get();
}

void RegisterSession::addCopy(reg::CopyFacts copy) {
  pending_.push_back([copy = std::move(copy)](reg::Register& r) -> plat::Status {
    auto id = r.addCopy(copy);
    if (!id.ok()) return id.error();
    return {};
  });
}

void RegisterSession::addDeletion(reg::DeletionFacts deletion) {
  pending_.push_back([deletion = std::move(deletion)](reg::Register& r) { return r.addDeletion(deletion); });
}

void RegisterSession::addCheck(reg::CheckFacts check) {
  pending_.push_back([check = std::move(check)](reg::Register& r) -> plat::Status {
    auto id = r.addCheck(check);
    if (!id.ok()) return id.error();
    return {};
  });
}

void RegisterSession::addCheckedCopy(reg::CopyFacts copy, reg::CheckFacts check) {
  // The copy's id exists only once addCopy has run inside the transaction, so the check waits in
  // the same closure and is completed there; changing the captured check is what needs mutable.
  pending_.push_back([copy = std::move(copy), check = std::move(check)](reg::Register& r) mutable -> plat::Status {
    auto id = r.addCopy(copy);
    if (!id.ok()) return id.error();
    check.copyId = *id;
    auto checked = r.addCheck(check);
    if (!checked.ok()) return checked.error();
    return {};
  });
}

void RegisterSession::addRestore(reg::RestoreFacts restore) {
  pending_.push_back([restore = std::move(restore)](reg::Register& r) -> plat::Status {
    auto id = r.addRestore(restore);
    if (!id.ok()) return id.error();
    return {};
  });
}

bool RegisterSession::flush() {
  if (pending_.empty()) return true;
  // Taken out of the member before anything can fail, so that the destructor does not try a failed
  // batch a second time.
  auto writes = std::move(pending_);
  pending_.clear();
  reg::Register* r = get();
  if (!r) return false;
  plat::Status done = r->begin();
  for (auto& write : writes) {
    if (!done.ok()) break;
    done = write(*r);
  }
  if (done.ok()) done = r->commit();
  if (done.ok()) return true;
  // Has to come before tell, which destroys the register r points to.
  r->rollback();
  tell(done.error());
  return false;
}
