// The facts of a copy the commands just verified, as the register keeps
// them: the month and group, the medium it lies on, and the month's files
// it holds.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "monthdata/arcdata.h"
#include "platform/WinTypes.h"
#include "register/RegisterFacts.h"

class TZip;

namespace copyfacts {

reg::MonthKey monthKey(plat::TDateTime month);
inline reg::Group groupOf(bool results) { return results ? reg::Group::Results : reg::Group::Raw; }

/// The medium in the drive of a Windows path now: its label and serial.
reg::Medium mediumOf(const std::string& path);

/// A copy of WorkMonth's group verified now, without volumes or files yet.
reg::CopyFacts verifiedNow(plat::TDateTime month, bool results, reg::CopyKind kind);

/// The same place: the same group and kind on the same media and paths. A
/// newer copy there was written over the older one, which is gone.
bool samePlace(const reg::CopyFacts& a, const reg::CopyFacts& b);

/// The files a copy was found to hold (MarkSavedFiles's account).
std::vector<reg::FileFact> filesOf(const std::vector<VerifiedFile>& verified);

/// The month's files an archive's catalogue lists: its entries below the
/// month folder (the folder taken off their names).
std::vector<reg::FileFact> entriesOf(const TZip& zip, const std::string& monthFolder);

/// A whole file (an archive) as the copy's volume, its bytes read back from
/// its medium; nullopt when it cannot be read.
std::optional<reg::Volume> fileVolume(const std::string& path);

}  // namespace copyfacts
