/*
 * Sums up a copy's check from its files' outcomes over all media read: the worst one for the copy
 * as a whole, and the names that share a given one.
 */
#include "commands/check/CopyCheck.h"

reg::Outcome CopyCheck::outcome() const {
  reg::Outcome worst = reg::Outcome::Intact;
  for (const MediumFindings& medium : found)
    for (const reg::CheckedFile& file : medium.files) {
      if (file.outcome == reg::Outcome::Damaged) return reg::Outcome::Damaged;
      // The search goes on, since a later Damaged still outranks Missing.
      if (file.outcome == reg::Outcome::Missing) worst = reg::Outcome::Missing;
    }
  return worst;
}

std::vector<std::string> CopyCheck::named(reg::Outcome outcome) const {
  std::vector<std::string> names;
  for (const MediumFindings& medium : found)
    for (const reg::CheckedFile& file : medium.files)
      if (file.outcome == outcome) names.push_back(file.name);
  return names;
}
