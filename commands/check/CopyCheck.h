// What the check of a month's copies found, copy by copy: each medium a
// copy was read from with what it showed there, and the volumes the
// operator did not insert.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "register/RegisterFacts.h"

/// What one medium showed of a copy.
struct MediumFindings {
  reg::Medium medium;
  std::vector<reg::CheckedFile> files;  // every file, entry or volume looked at there
};

struct CopyCheck {
  reg::CopyRecord copy;
  std::vector<MediumFindings> found;
  std::vector<int32_t> skippedVolumes;  // their disk was not inserted: not checked

  /// Damaged when anything read was damaged, else missing when anything
  /// was not there, else intact.
  reg::Outcome outcome() const;
  /// Whether the check says anything of the copy: every volume read, or
  /// something found wrong on those that were (a copy with a damaged
  /// volume is damaged whatever its other volumes hold).
  bool decided() const { return skippedVolumes.empty() || outcome() != reg::Outcome::Intact; }
  /// The files found with that outcome.
  std::vector<std::string> named(reg::Outcome outcome) const;
};
