/*
 * Turns two boxes into one choice, and lets "replace" through only when the file on disk is still
 * the one asked about, already equals the entry, or cannot be read back. The returned policy holds
 * a reference to the form, which must outlive it.
 */
#include "commands/restore/ExistingFileQuestion.h"

#include "app/frmBack.h"
#include "commands/restore/RestoreTexts.h"
#include "platform/Ports.h"
#include "zip/VerifiedPlacement.h"

namespace {

TExistingChoice ask(TBackFrm& w, const TExistingFile& existing, bool changed) {
  constexpr unsigned kQuestion = plat::MB_YESNOCANCEL | plat::MB_ICONQUESTION;
  const std::string question = changed ? restoretexts::askReplaceChanged(existing) : restoretexts::askReplace(existing);
  const int replace = w.AskAndLog(question, restoretexts::kCaption, kQuestion | plat::MB_DEFBUTTON2);
  if (replace == plat::IDYES) return TExistingChoice::Replace;
  // Whatever is neither Yes nor No ends the restore, so an unexpected answer overwrites nothing.
  if (replace != plat::IDNO) return TExistingChoice::Cancel;
  const int both = w.AskAndLog(restoretexts::askKeepBoth(existing, BesideName(existing.Path)), restoretexts::kCaption,
                               kQuestion);
  if (both == plat::IDYES) return TExistingChoice::KeepBoth;
  if (both == plat::IDNO) return TExistingChoice::Keep;
  return TExistingChoice::Cancel;
}

}  // namespace

TExistingPolicy askAboutExisting(TBackFrm& w) {
  return [&w](const TExistingFile& asked) {
    TExistingFile existing = asked;
    // The first question uses the plain wording, each later one the wording for a changed file.
    for (bool changed = false;; changed = true) {
      const TExistingChoice choice = ask(w, existing, changed);
      if (choice != TExistingChoice::Replace) return choice;
      // "Replace" was said of the file as the question showed it: one
      // written meanwhile is the operator's newer data, asked about anew.
      auto& fs = plat::fs();
      const auto now = fs.readBack(existing.Path);
      if (!now) return choice;  // gone: nothing of the operator's is lost
      // The age counts too: the same bytes written again under a new time bring the question back.
      const bool asShown = now->size == existing.Size && now->crc32 == existing.Crc32 &&
                           fs.fileAge(existing.Path) == existing.Age;
      // A file that already has the entry's bytes loses nothing by being replaced, whatever its
      // time.
      const bool asTheCopy = now->size == existing.EntrySize && now->crc32 == existing.EntryCrc32;
      if (asShown || asTheCopy) return choice;
      // The next round is compared with this state, so a further write during the second question
      // leads to a third.
      existing.Size = now->size;
      existing.Crc32 = now->crc32;
      existing.Age = fs.fileAge(existing.Path);
    }
  };
}
