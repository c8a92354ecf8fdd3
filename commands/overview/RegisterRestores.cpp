#include "commands/overview/RegisterRestores.h"

#include "commands/copies/WhereKeptReport.h"

namespace overview {

std::vector<RestoreFact> registeredRestores(reg::Register& known, reg::MonthKey month) {
  std::vector<RestoreFact> facts;
  auto restores = known.restoresOf(month);
  if (!restores.ok()) return facts;
  for (const reg::RestoreFacts& restore : *restores) {
    const std::string from = wherekept::mediumText(restore.medium) + (restore.path.empty() ? "" : " " + restore.path);
    for (const reg::RestoredFile& file : restore.files) {
      // A file left as it was (identical, or kept against a differing one)
      // was not restored: its mark tells its state.
      if (file.outcome != reg::RestoreOutcome::Restored && file.outcome != reg::RestoreOutcome::Failed) continue;
      RestoreFact fact;
      fact.group = restore.group;
      fact.name = file.placedAs.empty() ? file.file.name : file.placedAs;
      fact.restoredAt = restore.restoredAt;
      fact.restored = file.outcome == reg::RestoreOutcome::Restored;
      fact.from = from;
      fact.detail = file.reason;
      facts.push_back(std::move(fact));
    }
  }
  return facts;
}

}  // namespace overview
