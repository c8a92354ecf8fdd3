/*
 * Each run registers itself under a fresh number, hands that number to the engine inside the exec
 * block, and is found again by it when the engine calls back. The map of live runs is the state
 * shared between run() and the callback, so an entry has to exist before exec starts and goes away
 * once it returns. The engine library itself is loaded on first use and kept loaded.
 */
#include "EngineHarness.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <map>

namespace enginetest {

namespace {

std::map<uint32_t, EngineRun*>& liveRuns() {
  static std::map<uint32_t, EngineRun*> runs;
  return runs;
}

// The index is taken before the record is stored, so the first callback is number 0 and matches
// stopAt = 0; the default of -1 equals no index. A token without a live run makes at() throw.
int32_t ZIPDLL_CALL recordCallback(ZipCallbackRecord* record) {
  EngineRun* run = liveRuns().at(record->callerToken);
  int index = int(run->callbacks.size());
  run->callbacks.push_back({record->action, record->number, record->text});
  if (run->onCallback) run->onCallback(run->callbacks.back());
  return index == run->stopAt ? -1 : 0;
}

}  // namespace

// When loading fails, the test is marked as failed and both pointers stay null, so callers check
// exec before using it.
const EngineModule& engineModule() {
  static EngineModule module = [] {
    EngineModule m;
    void* handle = ::dlopen(TALVERO_BIN_DIR "/libzipdll.so", RTLD_NOW);
    if (!handle) {
      ADD_FAILURE() << ::dlerror();
      return m;
    }
    m.version = reinterpret_cast<GetZipDllVersionFn>(::dlsym(handle, "GetZipDllVersion"));
    m.exec = reinterpret_cast<ZipDllExecFn>(::dlsym(handle, "ZipDllExec"));
    return m;
  }();
  return module;
}

int32_t EngineRun::run() {
  static uint32_t nextToken = 1;
  uint32_t token = nextToken++;
  liveRuns()[token] = this;
  callbacks.clear();

  std::vector<ZipMaskRecord> records(masks.size());
  for (size_t i = 0; i < masks.size(); ++i) {
    records[i] = ZipMaskRecord{};
    records[i].mask = masks[i].c_str();
    records[i].recurse = recurse ? -1 : 0;
    records[i].rootDirectory = rootDirectory.c_str();
  }
  ZipExecBlock block{};
  block.callerToken = token;
  block.version = ZIPDLL_INTERFACE_VERSION;
  block.callback = &recordCallback;
  block.flag56 = -1;
  block.level = level;
  block.flag72 = recurse ? 0 : -1;
  block.recurse = recurse ? -1 : 0;
  block.addMode = -1;
  block.includeHidden = includeHidden ? -1 : 0;
  block.update = update ? -1 : 0;
  block.freshen = freshen ? -1 : 0;
  block.flag212 = 7;
  block.maskCount = int32_t(records.size());
  block.zipFileName = zipFileName.c_str();
  block.tempDirectory = tempDirectory.c_str();
  block.comment = comment.empty() ? nullptr : comment.c_str();
  block.masks = records.data();

  int32_t result = engineModule().exec(&block);
  liveRuns().erase(token);
  return result;
}

std::vector<std::string> EngineRun::messages() const {
  std::vector<std::string> out;
  for (const auto& c : callbacks)
    if (c.action == ZCB_MESSAGE) out.push_back(c.text);
  return out;
}

}  // namespace enginetest
