// One volume of a registered copy read back from the medium in its drive
// (flushed, cached pages dropped) and compared with what the register
// recorded when the copy was verified.
#pragma once

#include <string>
#include <vector>

#include "register/RegisterFacts.h"

/// A saved folder file by file (size and CRC-32); an archive or archive
/// copy as the whole file's size and CRC-32, and when those differ entry by
/// entry (each inflated and checked) to name what is damaged or missing; a
/// set's volume as its own size and CRC-32. `monthFolder` is the month's
/// folder as the archives name it ("RESULT\0403\").
std::vector<reg::CheckedFile> readVolumeBack(const reg::CopyRecord& copy, const reg::Volume& volume,
                                             const std::string& monthFolder);

/// The name a volume of a set goes by in a check: "200403RAW.ZIP, том 2"
/// (the archive's name alone for a set of one volume).
std::string setVolumeName(const reg::CopyRecord& copy, const reg::Volume& volume);
