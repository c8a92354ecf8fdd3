// Where a month's group is restored from: one of the register's copies
// (offered newest first, those found damaged by their last check left
// out and named), or any archive, set or saved folder the operator points
// at, known to the register or not. Its medium is asked for by label.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/WinTypes.h"
#include "register/RegisterFacts.h"

class TBackFrm;

struct RestoreSource {
  reg::CopyKind kind = reg::CopyKind::SavedFolder;
  /// The register's copy; none for a source the register did not know.
  std::optional<reg::CopyRecord> copy;
  /// A saved folder (ending in "\") or an archive (a set: its last volume).
  std::string path;
  reg::Medium medium;
};

struct SourceChoice {
  std::optional<RestoreSource> source;  // none: this group is not restored
  bool cancelled = false;               // the operator ended the whole restore
};

/// Offers the month's copies of the group that the register knows (each
/// asked Yes / No / Cancel), then asks for a path; the medium of the copy
/// taken is asked for by its label (a Cancel there offers the next copy).
SourceChoice chooseSource(TBackFrm& w, plat::TDateTime month, reg::Group group,
                          const std::vector<reg::CopyRecord>& copies);
