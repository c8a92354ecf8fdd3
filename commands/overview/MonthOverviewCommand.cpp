/*
 * Gathers what the month's folders and the register say of WorkMonth, has the overview built from
 * it and turned into a picture, and shows that picture when the menu item is clicked. The folders
 * are read whatever the state of the register, so there is a picture even without it.
 */
#include "commands/overview/MonthOverviewCommand.h"

#include "app/frmBack.h"
#include "commands/overview/OverviewPicture.h"
#include "commands/overview/RegisterChecks.h"
#include "commands/overview/RegisterRestores.h"
#include "commands/overview/StationFiles.h"
#include "commands/register/RegisterSession.h"
#include "commands/register/VerifiedCopies.h"
#include "monthdata/selmonth.h"
#include "platform/Ports.h"

plat::GridReport MonthOverviewPicture(TBackFrm& w) {
  overview::OverviewSources sources;
  sources.month = copyfacts::monthKey(w.WorkMonth);
  sources.station = overview::stationFiles(w.WorkMonth);
  std::string unread;
  // An unavailable register was said by the session, with its cause.
  if (reg::Register* known = w.CopyRegister().get()) {
    auto copies = known->copiesOf(sources.month);
    auto deletions = known->deletionsOf(sources.month);
    // Copies and deletions are taken together or not at all, so states do not rest on half of the
    // register's account. The restores and check results below come back empty when unreadable and
    // add no summary line.
    if (copies.ok() && deletions.ok()) {
      sources.copies = std::move(copies).value();
      sources.deletions = std::move(deletions).value();
      sources.restores = overview::registeredRestores(*known, sources.month);
      sources.foundIntact = overview::foundIntactInDamaged(*known, sources.copies);
    } else {
      unread = "Реестр копий не читается: " + known->path() + ": " +
               (copies.ok() ? deletions.error() : copies.error()).message;
    }
  } else {
    unread = "Реестр копий недоступен";
  }
  plat::GridReport picture = overview::overviewPicture(overview::buildOverview(sources));
  if (!unread.empty())
    picture.summary.insert(picture.summary.begin(), unread + ": состояния показаны по отметкам файлов, копии не названы.");
  return picture;
}

void TBackFrm::idMonthOverviewClick() {
  if (!ChooseMonth(this, WorkMonth)) return;
  plat::ui().showGridReport(MonthOverviewPicture(*this));
}
