// The copies that vouch for a month's archive about to be deleted: those it
// was carried on to (a copy on a disk, a set of volumes) that hold every
// entry its catalogue lists, by name, size and CRC-32. Entries, not the
// archive's own bytes, because a set's volumes never hold those bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "register/Register.h"

class TBackFrm;

/// The vouching copies of the archive at `path` (WorkMonth's archive of
/// that half). None when its catalogue cannot be read, is empty or lists an
/// entry outside the month folder: the register's copies know only the
/// month's files, so nothing would then show that entry held.
std::vector<int64_t> ArchiveVouchers(TBackFrm& w, reg::Register& known, bool results, const std::string& path);
