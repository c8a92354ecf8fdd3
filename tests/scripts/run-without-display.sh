#!/usr/bin/env bash
# scripts/run.sh on a machine without a display: it says so, runs the
# scripted month headless and ends by itself (never an invisible window
# waiting for an answer).
#
#   run-without-display.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
source_dir=$1
build_dir=$2
out=$(mktemp)
trap 'rm -f "$out"' EXIT
status=0
env -u DISPLAY -u WAYLAND_DISPLAY TALVERO_SKIP_SETUP=1 TALVERO_BUILD_DIR="$build_dir" \
  TALVERO_CONFIG_DIR="$build_dir/no-such-config" \
  timeout 300 bash "$source_dir/scripts/run.sh" >"$out" 2>&1 || status=$?
cat "$out"
fail() { echo "FAILED: $*" >&2; exit 1; }
[ $status -eq 0 ] || fail "run.sh exited with $status"
grep -q '^run.sh: no display' "$out" || fail "no word that the display is missing"
[ "$(grep -c '^--- exit status 0$' "$out")" -eq 4 ] || fail "not every step of the demonstration ran to its end"
! grep -q 'NOANSWER\|BADANSWER\|ERROR' "$out" || fail "a dialog went without its answer"
grep -q 'Создание архива ZIP:OK' "$out" || fail "the month's archives were not created"
grep -q 'Удаление "сырых" данных:OK' "$out" || fail "the raw data were not deleted"
grep -q '^ROW.*папка на диске' "$out" || fail "where the month is kept was not shown"
demo="$build_dir/demo-station"
unzip -tq "$demo/root/STATION/ARCHIVE/2004/200403RES.ZIP" || fail "the results' archive does not test"
[ -z "$(ls -A "$demo/root/STATION/DATA/0403")" ] || fail "raw data left"
grep -q 'scripts/run.sh on a machine with a display' "$out" || fail "no word on how to open the desktop program"
echo "run.sh without a display: OK"
