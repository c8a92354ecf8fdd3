#include "commands/check/MonthCheck.h"

#include <string>
#include <vector>

#include "app/frmBack.h"
#include "commands/check/CheckTexts.h"
#include "commands/check/CopyCheck.h"
#include "commands/check/MarkWithdrawal.h"
#include "commands/check/MediumRequest.h"
#include "commands/check/StationDecay.h"
#include "commands/check/UnknownMedium.h"
#include "commands/check/VolumeReadBack.h"
#include "commands/register/RegisterSession.h"
#include "commands/register/VerifiedCopies.h"
#include "monthdata/MonthPaths.h"
#include "platform/DateTime.h"
#include "platform/Ports.h"
#include "platform/WinPath.h"

namespace {

constexpr const char* kAskUnknown = "Проверить диск, которого нет в реестре?";

std::string rootOf(const std::string& path) { return plat::includeTrailingBackslash(plat::extractFileDrive(path)); }

// One request to the operator: a medium and the volumes on it.
struct MediumVisit {
  reg::Medium medium;
  std::string root;
  bool request = false;  // a changed medium; a fixed disk is read as it is
  std::vector<std::pair<size_t, const reg::Volume*>> volumes;  // check index, volume
};

// Volumes on one disk (told by its label or serial number) are asked for
// once; an unlabelled disk of no known serial cannot be told apart, so
// each of its volumes is asked for by itself.
std::vector<MediumVisit> visitsOf(const std::vector<CopyCheck>& checks) {
  std::vector<MediumVisit> visits;
  for (size_t i = 0; i < checks.size(); ++i)
    for (const reg::Volume& volume : checks[i].copy.facts.volumes) {
      const std::string root = rootOf(volume.path);
      const bool request = mediumIsChanged(root);
      const bool known = !volume.medium.label.empty() || volume.medium.serial;
      MediumVisit* visit = nullptr;
      for (MediumVisit& v : visits)
        if (request && known && v.request && v.root == root && v.medium == volume.medium) visit = &v;
      if (!visit) visit = &visits.emplace_back(MediumVisit{volume.medium, root, request, {}});
      visit->volumes.emplace_back(i, &volume);
    }
  return visits;
}

void visit(TBackFrm& w, const MediumVisit& visit, std::vector<CopyCheck>& checks) {
  if (visit.request) {
    std::string holds;
    for (const auto& [i, volume] : visit.volumes)
      holds += (holds.empty() ? "" : "; ") + checktexts::volumeHolds(checks[i].copy, *volume);
    if (!requestMedium(w, visit.medium, visit.root, holds)) {
      for (const auto& [i, volume] : visit.volumes) checks[i].skippedVolumes.push_back(volume->number);
      return;
    }
  }
  for (const auto& [i, volume] : visit.volumes) {
    CopyCheck& check = checks[i];
    auto files = readVolumeBack(check.copy, *volume, MonthFolder(check.copy.facts.group == reg::Group::Results, w.WorkMonth));
    check.found.push_back({volume->medium, std::move(files)});
  }
}

// One check per medium read, each carrying the copy's outcome, so that the
// copy's last check says what the whole copy was found to be.
void record(TBackFrm& w, const std::vector<CopyCheck>& checks) {
  const int64_t now = reg::secondsOf(plat::clock().now());
  for (const CopyCheck& check : checks) {
    if (!check.decided()) continue;
    for (const MediumFindings& medium : check.found)
      w.CopyRegister().addCheck({check.copy.id, medium.medium, now, check.outcome(), medium.files});
  }
}

void tell(TBackFrm& w, const std::vector<std::string>& paragraphs, bool wrong) {
  std::string text;
  for (const std::string& p : paragraphs)
    if (!p.empty()) text += (text.empty() ? "" : "\r\r") + p;
  if (text.empty()) return;
  w.AskAndLog(text, checktexts::kCaption, wrong ? plat::MB_ICONWARNING : plat::MB_ICONINFORMATION);
}

bool offerUnknown(TBackFrm& w, const std::string& text) {
  return w.AskAndLog(text, checktexts::kCaption, plat::MB_ICONQUESTION | plat::MB_YESNO) == plat::IDYES;
}

}  // namespace

void checkMonthCopies(TBackFrm& w) {
  reg::Register* known = w.CopyRegister().get();
  if (!known) {
    // The session has said why; nothing was checked, which a script must
    // not take for a good check.
    w.CommandFailed = true;
    return;
  }
  auto copies = known->copiesOf(copyfacts::monthKey(w.WorkMonth));
  if (!copies.ok()) {
    w.AskAndLog("Реестр копий не читается: " + copies.error().message, checktexts::kCaption, plat::MB_ICONERROR);
    w.CommandFailed = true;
    return;
  }
  const std::vector<std::string> decayed = decayedStationFiles(w.WorkMonth);

  std::vector<CopyCheck> checks;
  std::vector<reg::CopyRecord> listed;
  size_t superseded = 0, removed = 0;
  for (const reg::CopyRecord& copy : *copies) {
    if (copy.removedAt) {
      ++removed;
      continue;
    }
    bool over = false;
    for (const reg::CopyRecord& newer : listed) over = over || copyfacts::samePlace(newer.facts, copy.facts);
    if (over) {
      ++superseded;
      continue;
    }
    listed.push_back(copy);
    checks.push_back(CopyCheck{copy, {}, {}});
  }

  const bool unknownPossible = unknownMediaPossible(w);
  if (listed.empty()) {
    const std::string none = "В реестре нет копий за " + plat::formatDateTime("mmmm-yyyy", w.WorkMonth) + ".";
    if (!unknownPossible) w.AskAndLog(none, checktexts::kCaption, plat::MB_ICONINFORMATION);
    const UnknownMediaFindings unknown = unknownPossible && offerUnknown(w, none + "\r" + kAskUnknown)
                                             ? checkUnknownMedia(w, w.WorkMonth)
                                             : UnknownMediaFindings{};
    const bool wrong = unknown.wrong || !decayed.empty();
    if (wrong) w.CommandFailed = true;
    tell(w, {unknown.text, checktexts::decayed(decayed)}, wrong);
    return;
  }

  if (w.AskAndLog(checktexts::listing(w.WorkMonth, listed, superseded, removed), checktexts::kCaption,
                  plat::MB_ICONINFORMATION | plat::MB_OKCANCEL) != plat::IDOK)
    return;
  for (const MediumVisit& v : visitsOf(checks)) visit(w, v, checks);

  record(w, checks);
  // The register must know the failed copies before it is asked which
  // copies still vouch for their files.
  (void)w.CopyRegister().flush();
  const std::vector<std::string> withdrawn = withdrawMarks(w, w.WorkMonth, checks);
  bool wrong = !decayed.empty();
  for (const CopyCheck& check : checks) wrong = wrong || (check.decided() && check.outcome() != reg::Outcome::Intact);
  if (wrong) w.CommandFailed = true;

  tell(w, {"Проверка копий за " + plat::formatDateTime("mmmm-yyyy", w.WorkMonth) + ":\r" + checktexts::findings(checks),
           checktexts::withdrawn(withdrawn), checktexts::decayed(decayed)},
       wrong);

  if (!unknownPossible || !offerUnknown(w, kAskUnknown)) return;
  const UnknownMediaFindings unknown = checkUnknownMedia(w, w.WorkMonth);
  if (unknown.wrong) w.CommandFailed = true;
  tell(w, {unknown.text}, unknown.wrong);
}
