// `talvero-zip extract ARCHIVE DESTFOLDER [--existing keep|replace|both]`:
// extracts an archive, or a set from its last volume (the other disks asked
// for), into DESTFOLDER, every file verified before it is put in place.
//
// Prints one line per entry: `RESTORED name` (with a third field, the name
// it took, when it went beside an existing file), `IDENTICAL name` (a file
// holding the same was there), `KEPT name` (a differing file was there and
// stays), `FAILED name reason`; then `CANCELLED` when a disk prompt was
// cancelled. An existing file that differs is kept unless --existing says
// otherwise (both: the entry beside it as NAME.~1).
#pragma once

#include <string>
#include <vector>

#include "AddCommand.h"

/// Runs the command on the words after "extract"; the tool's exit status
/// (0 every entry restored or already there, 1 an entry failed, the run was
/// cancelled or the component raised, 2 usage error).
int extractCommand(const std::vector<std::string>& arguments, const PrintLine& printLine);

/// Whether the words after "extract" have the right shape; fails with the
/// usage error.
plat::Status checkExtractArguments(const std::vector<std::string>& arguments);
