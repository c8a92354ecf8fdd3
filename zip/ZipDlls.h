// The binding to the compression engine library ("ZipDll.dll", here
// libzipdll.so): loading with its version gate, the exec block as the
// component fills it, and the callback through which the engine reports
// progress and asks its questions.
//
// Process-wide state: one library handle and its two entry points for all
// TZip instances. The library is loaded on the first run and released when
// any TZip is destroyed (deferred to the end of a run in progress, so a
// component freed during the run's message processing never pulls the
// library from under the engine). Everything runs on the user-interface
// thread; at most one engine run is in progress at a time.
#pragma once

#include <cstdint>
#include <string>

#include "zip/ZipDllAbi.h"

class TZip;

/// The library's name in the system's messages and settings.
inline constexpr const char* kZipDllName = "ZipDll.dll";

/// The library path of a DllDirectory as the system writes it: the bare name
/// when empty, else the folder with exactly one backslash before the name.
std::string ZipDllPath(const std::string& DllDirectory);

/// Makes sure the library is loaded and usable; true when it is. Raises
/// ZipException "Ошибка версии ZipDll.dll или UnzDll.dll" for a library
/// older than version 160 (unloaded first).
[[nodiscard]] bool LoadZipDll(TZip& Zip);
/// Releases the library if it is loaded.
void UnloadZipDll();
/// Whether the library is loaded (the handle is set).
bool ZipDllLoaded();

/// Writes the fixed fields and option flags of the block from Zip's
/// properties, with the caller token that identifies Zip in callbacks.
void FillExecBlock(ZipExecBlock& Block, TZip& Zip, uint32_t CallerToken);

/// The callback whose address goes into the block.
extern "C" int32_t ZIPDLL_CALL EngineCallback(ZipCallbackRecord* Record);

/// Calls the loaded engine's ZipDllExec with the block, marking the run in
/// progress for its duration.
int32_t ExecZipDll(ZipExecBlock& Block);

/// Whether an engine run is in progress (a second one must not start).
bool ZipDllBusy();

/// A TZip registered under a 32-bit caller token for the duration of a run;
/// the callback finds the instance through this table, never through a raw
/// pointer in the block.
class ZipCallerToken {
 public:
  explicit ZipCallerToken(TZip& Zip);
  ~ZipCallerToken();
  ZipCallerToken(const ZipCallerToken&) = delete;
  ZipCallerToken& operator=(const ZipCallerToken&) = delete;
  uint32_t value() const { return token_; }

 private:
  uint32_t token_;
};

/// The TZip registered under a token, or null.
TZip* ZipForToken(uint32_t Token);
