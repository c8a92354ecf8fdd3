#include "commands/restore/ExistingFileQuestion.h"

#include "app/frmBack.h"
#include "commands/restore/RestoreTexts.h"
#include "zip/VerifiedPlacement.h"

TExistingPolicy askAboutExisting(TBackFrm& w) {
  return [&w](const TExistingFile& existing) {
    constexpr unsigned kQuestion = plat::MB_YESNOCANCEL | plat::MB_ICONQUESTION;
    const int replace = w.AskAndLog(restoretexts::askReplace(existing), restoretexts::kCaption,
                                    kQuestion | plat::MB_DEFBUTTON2);
    if (replace == plat::IDYES) return TExistingChoice::Replace;
    if (replace != plat::IDNO) return TExistingChoice::Cancel;
    const int both = w.AskAndLog(restoretexts::askKeepBoth(existing, BesideName(existing.Path)),
                                 restoretexts::kCaption, kQuestion);
    if (both == plat::IDYES) return TExistingChoice::KeepBoth;
    if (both == plat::IDNO) return TExistingChoice::Keep;
    return TExistingChoice::Cancel;
  };
}
