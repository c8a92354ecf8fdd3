#!/usr/bin/env bash
# Builds the fuzzers (clang's libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer: the TALVERO_FUZZERS build in build-fuzz/, its
# programs in build-fuzz/bin/), and runs each in turn when asked:
#   fuzz/build-fuzzers.sh                      build all
#   fuzz/build-fuzzers.sh 180                  build, then fuzz each for 180 seconds
#   fuzz/build-fuzzers.sh 180 ini_file record_file   only the targets named
#   FUZZ_NO_BUILD=1 fuzz/build-fuzzers.sh 180  fuzz with the last build
# Targets: zip_catalogue and the rows of kFuzzTargets (fuzz/FuzzTargets.h),
# as the build lists them in build-fuzz/fuzz-targets.txt. Each runs in
# build-fuzz-<name>/: new inputs go to build-fuzz-<name>/corpus, crashes to
# build-fuzz-<name>/ (copy each into fuzz/corpus/<name> as a regression
# case: test_fuzzreplay replays it, test_zip the zip_catalogue ones).
# FUZZ_JOBS: compilers at a time (2: the machine is shared).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(dirname "$here")"
build="$root/build-fuzz"

seconds="${1:-}"
[ $# -gt 0 ] && shift
targets=("$@")

if [ "${FUZZ_NO_BUILD:-}" != 1 ]; then
  bash "$root/scripts/install-deps.sh"
  launcher=()
  if command -v ccache >/dev/null 2>&1; then
    launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  fi
  # -O1 -g and assertions on: fast enough to fuzz, reports that name the line.
  CC=clang CXX=clang++ cmake -S "$root" -B "$build" "${launcher[@]}" -DTALVERO_FUZZERS=ON \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g" \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g" >/dev/null
fi
[ -f "$build/fuzz-targets.txt" ] || { echo "no fuzz build in $build: build first" >&2; exit 2; }
mapfile -t all <"$build/fuzz-targets.txt"
for name in "${targets[@]}"; do
  printf '%s\n' "${all[@]}" | grep -qxF -- "$name" || { echo "unknown target $name" >&2; exit 2; }
done
if [ "${FUZZ_NO_BUILD:-}" != 1 ]; then
  programs=(fuzzers)
  [ ${#targets[@]} -gt 0 ] && programs=("${targets[@]/%/_fuzzer}")
  cmake --build "$build" -j"${FUZZ_JOBS:-2}" --target "${programs[@]}"
fi
[ ${#targets[@]} -eq 0 ] && targets=("${all[@]}")

# No time (or 0, which libFuzzer takes as "for ever"): build only.
[ -z "$seconds" ] || [ "$seconds" = 0 ] && exit 0
# Archives need room for a few entries and a comment.
declare -A max_len=([zip_catalogue]=70000 [engine_archive]=70000 [engine_update]=70000 [span_catalogue]=70000 [span_source]=70000)
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}"
for name in "${targets[@]}"; do
  echo "=== $name: $seconds s"
  out="$root/build-fuzz-$name"
  mkdir -p "$out/corpus"
  # Every path is absolute: some targets change their working folder.
  (cd "$out" && "$build/bin/${name}_fuzzer" -max_total_time="$seconds" -max_len="${max_len[$name]:-8192}" \
    -timeout=10 -artifact_prefix="$out/" "$out/corpus" "$here/corpus/$name")
done
