// The libFuzzer program of one entry function of FuzzTargets.h, chosen
// when compiling (-DFUZZ_ENTRY=fuzzIniFile ...; see fuzz/build-fuzzers.sh).
#include "fuzz/FuzzTargets.h"

#ifndef FUZZ_ENTRY
#error "FUZZ_ENTRY names the entry function of FuzzTargets.h to fuzz"
#endif

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return fuzz::FUZZ_ENTRY(data, size);
}
