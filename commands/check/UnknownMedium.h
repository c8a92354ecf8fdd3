// A medium the register does not know (a disk from before the register,
// another station's): what it holds of the month read back whole, and
// recorded as copies verified now, each with its check.
#pragma once

#include <string>

#include "platform/WinTypes.h"

class TBackFrm;

struct UnknownMediaFindings {
  std::string text;    // for the result box; "" when no disk was inserted
  bool wrong = false;  // something on them damaged
};

/// Whether SaveDir or ZipDir lies on a drive whose disks are changed: only
/// there can a disk the register does not know be inserted.
bool unknownMediaPossible(const TBackFrm& w);

/// Asks for a disk in the drive of SaveDir and of ZipDir (each removable
/// one in turn) and checks the month's folders, archives and set volume
/// found on it: every folder file read back, every archive entry inflated
/// against its CRC-32.
UnknownMediaFindings checkUnknownMedia(TBackFrm& w, plat::TDateTime month);
