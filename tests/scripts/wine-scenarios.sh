#!/usr/bin/env bash
# The menu commands' scenario tables under Wine: test_scenarios.exe runs each
# row's steps through talvero-batch.exe on the prefix's C: (C:\STATION) and
# a floppy drive A:, a folder of its own that Wine takes for a floppy drive.
# Wine keeps the Recycle Bin in the desktop's trash ($XDG_DATA_HOME/Trash):
# the run gets a home of its own, so that nothing of the user's counts.
#
#   wine-scenarios.sh WIN_BIN_DIR [gtest arguments...]
# Runs in the Wine session of its caller (WINEPREFIX set, wineboot done).
set -euo pipefail
bin=$(realpath "$1")
shift
# The archives the program makes are checked by the host's programs
# (unzip -t and zipinfo, Python's ZIP reader), run from inside Wine by the
# source tree's scripts (tests/support/win32/HostCheck.h). Taken before the
# script leaves its caller's folder: $0 may be relative to it.
source_tree=$(realpath "$(dirname "$0")/../..")
: "${WINEPREFIX:?wine-scenarios: run inside a Wine session}"

work=$(mktemp -d "${TMPDIR:-/tmp}/talvero-wine-scenarios.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/floppy" "$work/home"
wine reg add 'HKLM\Software\Wine\Drives' /v a: /d floppy /f >/dev/null 2>&1
wineserver -w
ln -sfn "$work/floppy" "$WINEPREFIX/dosdevices/a:"

cd "$bin"
# The prefix is this session's own: the program may empty its A:, its
# Recycle Bin and its saved marks.
TALVERO_SCENARIO_MACHINE=1 TALVERO_HOST_SOURCE="$source_tree" XDG_DATA_HOME="$work/home" wine test_scenarios.exe "$@"
