// The libFuzzer program of one row of kFuzzTargets, named when compiling
// (-DFUZZ_TARGET="ini_file" ...; see fuzz/CMakeLists.txt).
#include <string_view>

#include "fuzz/FuzzTargets.h"

#ifndef FUZZ_TARGET
#error "FUZZ_TARGET names the row of kFuzzTargets to fuzz"
#endif

namespace {

constexpr fuzz::FuzzEntry entryNamed(std::string_view name) {
  for (const auto& target : fuzz::kFuzzTargets)
    if (name == target.name) return target.entry;
  return nullptr;
}

constexpr fuzz::FuzzEntry kEntry = entryNamed(FUZZ_TARGET);
static_assert(kEntry != nullptr, "FUZZ_TARGET is not a row of kFuzzTargets");

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return kEntry(data, size);
}
