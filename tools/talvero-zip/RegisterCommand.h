// `talvero-zip register DB [YYYY-MM]`: the register of copies read for
// scripts, never written: the rows of the window "Где хранится…", a line
// each, fields separated by TABs and escaped as every line of the tool.
//
// With a month: a COPY line per volume of each of its copies (medium,
// path, kind, group, files, verified, last checked, outcome) and a
// DELETION line per deletion (when, command, group, files, files without
// a vouching copy). Without: a MEDIUM line per medium of the station, the
// one checked longest ago first (medium, copies, months, newest copy, last
// checked, outcome). A register that is missing or not of this program's
// version prints ERROR and nothing is created or changed.
#pragma once

#include <string>
#include <vector>

#include "AddCommand.h"
#include "platform/Expected.h"

/// Runs the command on the words after "register" (checked, DB on a drive);
/// the tool's exit status (0 done, 1 the register cannot be read).
int registerCommand(const std::vector<std::string>& arguments, const PrintLine& printLine);

/// Whether the words after "register" have the right shape; fails with the
/// usage error.
plat::Status checkRegisterArguments(const std::vector<std::string>& arguments);
