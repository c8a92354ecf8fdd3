/*
 * Turns the register's values into the forms the database keeps, and back: clock times become
 * whole seconds, enum values become short words. The words match those the schema's CHECK
 * constraints admit, so a changed spelling needs a schema step as well. Lookups by name compare
 * exactly, and an unknown word answers nullopt.
 */
#include "register/RegisterFacts.h"

#include <cmath>

namespace reg {

namespace {
constexpr double kUnixEpochDay = 25569.0;  // 1970-01-01 as a TDateTime
constexpr double kSecondsPerDay = 86400.0;
}  // namespace

// Rounded, not truncated, because most seconds are inexact as fractions of a day: 25570.5 gives
// 1.5 * 86400 = 129600, and a product of 129599.9999 gives the same.
int64_t secondsOf(plat::TDateTime time) {
  return static_cast<int64_t>(std::llround((time - kUnixEpochDay) * kSecondsPerDay));
}

plat::TDateTime dateTimeOf(int64_t seconds) { return kUnixEpochDay + static_cast<double>(seconds) / kSecondsPerDay; }

const char* groupName(Group group) { return group == Group::Results ? "results" : "raw"; }

std::optional<Group> groupFromName(const std::string& name) {
  if (name == "results") return Group::Results;
  if (name == "raw") return Group::Raw;
  return std::nullopt;
}

namespace {
// Indexed by the enum's number, so the order must follow CopyKind's declaration and the loop in
// kindFromName must match the length.
constexpr const char* kKindNames[] = {"folder", "archive", "archive-copy", "set"};
constexpr const char* kOutcomeNames[] = {"intact", "damaged", "missing"};
constexpr const char* kRestoreOutcomeNames[] = {"restored", "identical", "kept", "failed"};
}  // namespace

const char* kindName(CopyKind kind) { return kKindNames[static_cast<int>(kind)]; }

std::optional<CopyKind> kindFromName(const std::string& name) {
  for (int i = 0; i < 4; ++i)
    if (name == kKindNames[i]) return static_cast<CopyKind>(i);
  return std::nullopt;
}

const char* outcomeName(Outcome outcome) { return kOutcomeNames[static_cast<int>(outcome)]; }

std::optional<Outcome> outcomeFromName(const std::string& name) {
  for (int i = 0; i < 3; ++i)
    if (name == kOutcomeNames[i]) return static_cast<Outcome>(i);
  return std::nullopt;
}

const char* restoreOutcomeName(RestoreOutcome outcome) { return kRestoreOutcomeNames[static_cast<int>(outcome)]; }

std::optional<RestoreOutcome> restoreOutcomeFromName(const std::string& name) {
  for (int i = 0; i < 4; ++i)
    if (name == kRestoreOutcomeNames[i]) return static_cast<RestoreOutcome>(i);
  return std::nullopt;
}

}  // namespace reg
