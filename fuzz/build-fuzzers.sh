#!/usr/bin/env bash
# Builds every fuzzer with clang's libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs each in turn when asked:
#   fuzz/build-fuzzers.sh                      build all
#   fuzz/build-fuzzers.sh 180                  build, then fuzz each for 180 seconds
#   fuzz/build-fuzzers.sh 180 ini_file record_file   only the targets named
#   FUZZ_NO_BUILD=1 fuzz/build-fuzzers.sh 180  fuzz with the last build
# Targets: zip_catalogue (built by build-zip-fuzzer.sh into build-fuzz/) and
# the entry functions of FuzzTargets.h: ini_file, drives_ini, answer_script,
# record_file, engine_archive, span_catalogue, span_source, volume_label,
# trash, dos_attributes, each into
# build-fuzz-<name>/. New inputs go to
# build-fuzz-<name>/corpus; crashes to build-fuzz-<name>/ (copy each into
# fuzz/corpus/<name> as a regression case: test_fuzzreplay replays it).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(dirname "$here")"
objects="$root/build-fuzz-objects"

declare -A entry=([ini_file]=fuzzIniFile [drives_ini]=fuzzDrivesIni
                  [answer_script]=fuzzAnswerScript [record_file]=fuzzRecordFile
                  [engine_archive]=fuzzEngineArchive [span_catalogue]=fuzzSpanCatalogue
                  [span_source]=fuzzSpanSource [volume_label]=fuzzVolumeLabel [trash]=fuzzTrash
                  [dos_attributes]=fuzzDosAttributes)
all=(zip_catalogue ini_file drives_ini answer_script record_file engine_archive span_catalogue span_source
     volume_label trash dos_attributes)

seconds="${1:-}"
[ $# -gt 0 ] && shift
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=("${all[@]}")
for name in "${targets[@]}"; do
  [ "$name" = zip_catalogue ] || [ -n "${entry[$name]:-}" ] || { echo "unknown target $name" >&2; exit 2; }
done

# Archives need room for a few entries and a comment.
declare -A max_len=([engine_archive]=70000 [span_catalogue]=70000 [span_source]=70000)

flags=(-std=c++20 -g -O1 -Wall -Wextra -fno-sanitize-recover=all -I"$root")
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}"

# Compiles one source into build-fuzz-objects/ unless its object is newer
# than the source and every header it includes.
compile() {
  local src="$1" obj="$objects/$(echo "${1#"$root"/}" | tr / _).o"
  if [ -f "$obj" ] && [ -f "$obj.d" ]; then
    local stale=0 dep
    for dep in $(sed -e 's/^[^:]*://' -e 's/\\$//' "$obj.d"); do
      [ "$dep" -nt "$obj" ] && { stale=1; break; }
    done
    [ $stale = 0 ] && return 0
  fi
  clang++ "${flags[@]}" -fsanitize=fuzzer-no-link,address,undefined -MMD -MF "$obj.d" -c "$src" -o "$obj"
}

build() {
  mkdir -p "$objects"
  local sources=("$here/FuzzTargets.cpp" "$here/ArchiveFuzzTargets.cpp" "$here/PlatformFuzzTargets.cpp"
                 "$here/FuzzStation.cpp"
                 "$root"/platform/*.cpp "$root"/platform/posix/*.cpp "$root"/zip/*.cpp
                 "$root/engine/ExistingArchive.cpp" "$root/engine/ZipFormat.cpp"
                 "$root/headless/AnswerScript.cpp" "$root/monthdata/DAT_FILE.cpp" "$root/monthdata/arcdata.cpp"
                 "$root/monthdata/MonthPaths.cpp")
  export -f compile
  export root objects
  export flags_line="${flags[*]}"
  # -P: two compilers at a time (the machine is shared).
  printf '%s\n' "${sources[@]}" |
    xargs -P "${FUZZ_JOBS:-2}" -I{} bash -c 'flags=($flags_line); compile "$1"' _ {}
  local objs=()
  for src in "${sources[@]}"; do objs+=("$objects/$(echo "${src#"$root"/}" | tr / _).o"); done
  for name in "${targets[@]}"; do
    [ "$name" = zip_catalogue ] && continue
    mkdir -p "$root/build-fuzz-$name/corpus"
    clang++ "${flags[@]}" -fsanitize=fuzzer,address,undefined -DFUZZ_ENTRY="${entry[$name]}" \
      "$here/FuzzMain.cpp" "${objs[@]}" -ldl -lpthread -lz -lxxhash -o "$root/build-fuzz-$name/${name}_fuzzer"
  done
}

if [ "${FUZZ_NO_BUILD:-}" != 1 ]; then
  build
  for name in "${targets[@]}"; do
    [ "$name" = zip_catalogue ] && FUZZ_NO_BUILD= "$here/build-zip-fuzzer.sh"
  done
fi

# No time (or 0, which libFuzzer takes as "for ever"): build only.
[ -z "$seconds" ] || [ "$seconds" = 0 ] && exit 0
for name in "${targets[@]}"; do
  echo "=== $name: $seconds s"
  if [ "$name" = zip_catalogue ]; then
    FUZZ_NO_BUILD=1 "$here/build-zip-fuzzer.sh" "$seconds"
    continue
  fi
  out="$root/build-fuzz-$name"
  # Every path is absolute: the record-file target sets up its own folders.
  (cd "$out" && "$out/${name}_fuzzer" -max_total_time="$seconds" -max_len="${max_len[$name]:-8192}" -timeout=10 \
    -artifact_prefix="$out/" "$out/corpus" "$here/corpus/$name")
done
