// One run of the engine over an exec block: reads the old archive, finds the
// files of the masks, and writes the new archive aside in the temporary
// folder, renaming it over the old one only when it is complete.
//
// Result: the number of files written from disk (above 0 only when the new
// archive is in place), 0 when nothing was changed: nothing to add, a
// failure (its message went through the callback) or a stop requested by
// the callback. The old archive is left untouched unless the run succeeds.
#pragma once

#include <cstdint>

#include "engine/EngineCommon.h"
#include "zip/ZipDllAbi.h"

namespace zipdll ZIPDLL_HIDDEN {

int32_t runEngine(const ZipExecBlock& block);

}  // namespace zipdll
