// `talvero-zip add ARCHIVE [--options N] MASK...`: adds files to an archive
// through the engine, as the archiving commands do, without the progress
// dialog. Masks are relative to the current folder or absolute Windows
// paths; AddOptions is 0x26 unless --options gives another value (decimal
// or 0x hex).
//
// Prints `ADDED n` (Add's result), `FAILED true|false` (AddFailed) and
// `ENTRIES n` (Count); an exception of the component prints `ERROR text`.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/Expected.h"

using PrintLine = std::function<void(const std::vector<std::string>&)>;

/// Runs the command on the words after "add"; the tool's exit status
/// (0 done, 1 the component raised, 2 usage error).
int addCommand(const std::vector<std::string>& arguments, const PrintLine& printLine);

/// An archive or file argument of any command: a host path (starting with
/// "/") becomes the Windows path of its drive, "" when it is on no drive;
/// anything else is taken as a Windows path already.
std::string windowsPathOf(const std::string& argument);

/// Whether the words after "add" have the right shape (for the usage check);
/// fails with the usage error.
plat::Status checkAddArguments(const std::vector<std::string>& arguments);
