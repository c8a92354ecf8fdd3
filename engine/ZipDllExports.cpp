// The two entry points of the engine module, with C linkage. Nothing else
// of the module is visible outside it.
#include "engine/EngineCommon.h"
#include "engine/EngineRun.h"
#include "zip/ZipDllAbi.h"

extern "C" {

ZIPDLL_EXPORT uint32_t ZIPDLL_CALL GetZipDllVersion(void) { return ZIPDLL_INTERFACE_VERSION; }

ZIPDLL_EXPORT int32_t ZIPDLL_CALL ZipDllExec(ZipExecBlock* block) {
  if (!block) return 0;
  return zipdll::runEngine(*block);
}

}  // extern "C"
