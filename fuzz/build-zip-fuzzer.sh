#!/usr/bin/env bash
# Builds the archive catalogue fuzzer with clang's libFuzzer and
# AddressSanitizer into build-fuzz/, and runs it when asked:
#   fuzz/build-zip-fuzzer.sh              build only
#   fuzz/build-zip-fuzzer.sh 300          build, then fuzz for 300 seconds
#   FUZZ_NO_BUILD=1 fuzz/build-zip-fuzzer.sh 300   fuzz with the last build
# New inputs go to build-fuzz/corpus; crashes to build-fuzz/ (copy each into
# fuzz/corpus/zip_catalogue as a regression case).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(dirname "$here")"
out="$root/build-fuzz"
mkdir -p "$out/corpus"
sources=("$here/ZipCatalogueFuzzer.cpp" "$root"/zip/*.cpp "$root"/platform/*.cpp "$root"/platform/posix/*.cpp
         "$root/monthdata/MonthPaths.cpp")
if [ "${FUZZ_NO_BUILD:-}" != 1 ]; then
clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -I"$root" "${sources[@]}" -ldl -lpthread -lz -lxxhash \
  -o "$out/zip_catalogue_fuzzer"
fi
if [ $# -gt 0 ]; then
  # The target changes its working folder: every path given is absolute.
  cd "$out"
  "$out/zip_catalogue_fuzzer" -max_total_time="$1" -max_len=70000 -timeout=10 \
    -artifact_prefix="$out/" "$out/corpus" "$here/corpus/zip_catalogue"
fi
