// "Где хранится…": the month's copies and deletions as the register knows
// them, and the station's media, the one checked longest ago first; a
// button opens the month at a glance over it. It only reads: no month is
// held, nothing is journaled.

#include "app/frmBack.h"
#include "commands/copies/WhereKeptReport.h"
#include "commands/overview/MonthOverviewCommand.h"
#include "commands/register/RegisterSession.h"
#include "commands/register/VerifiedCopies.h"
#include "monthdata/selmonth.h"
#include "platform/Ports.h"
#include "platform/WinTypes.h"

namespace {
constexpr const char* kCaption = "Реестр копий";
}

void TBackFrm::idWhereKeptClick() {
  if (!ChooseMonth(this, WorkMonth)) return;
  // An unavailable register was said by the session, with its cause.
  reg::Register* known = CopyRegister().get();
  if (!known) {
    plat::ui().messageBox("Реестр копий недоступен: где хранятся копии месяца, показать нельзя.", kCaption,
                          plat::MB_ICONWARNING);
    return;
  }
  const reg::MonthKey month = copyfacts::monthKey(WorkMonth);
  auto monthCopies = known->copiesOf(month);
  auto deletions = known->deletionsOf(month);
  auto media = known->mediaByOldestCheck();
  for (const plat::PlatformError* failed : {monthCopies.ok() ? nullptr : &monthCopies.error(),
                                            deletions.ok() ? nullptr : &deletions.error(),
                                            media.ok() ? nullptr : &media.error()})
    if (failed) {
      plat::ui().messageBox("Реестр копий не читается: " + known->path() + "\r" + failed->message, kCaption,
                            plat::MB_ICONWARNING);
      return;
    }
  if (monthCopies->empty() && deletions->empty() && media->empty()) {
    plat::ui().messageBox("Реестр копий пуст: ни одна команда ещё не записала в него копий.", kCaption,
                          plat::MB_ICONINFORMATION);
    return;
  }
  plat::Report report = wherekept::whereKeptReport(month, *monthCopies, *deletions, *media);
  report.actions.push_back({"Обзор месяца…", [this] { plat::ui().showGridReport(MonthOverviewPicture(*this)); }});
  plat::ui().showReport(report);
}
