#!/usr/bin/env bash
# Installs what is needed, builds, and runs the program's main job: the
# desktop program `talvero`. Without a configured station (no
# $TALVERO_CONFIG_DIR and no ~/.config/talvero), a sample station is
# generated under build/sample-station and used. Without a display, a
# scripted month on a sample station runs headless instead (scripts/demo.sh)
# and prints every dialog.
#
#   scripts/run.sh                      the desktop program (or the demo)
#   scripts/run.sh --batch [ARGS...]    the headless driver talvero-batch
#                                       (default: the start-up only)
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$(pwd)
# TALVERO_SKIP_SETUP=1: the build exists already (the scripts' own tests).
if [ "${TALVERO_SKIP_SETUP:-}" != 1 ]; then
  bash scripts/install-deps.sh
  bash scripts/build.sh
fi
build=$(realpath "${TALVERO_BUILD_DIR:-build}")
config=${TALVERO_CONFIG_DIR:-${XDG_CONFIG_HOME:-$HOME/.config}/talvero}
batch=0
if [ "${1:-}" = "--batch" ]; then
  batch=1
  shift
fi
args=("$@")
if [ ! -d "$config" ]; then
  station="$build/sample-station"
  if [ ! -d "$station" ]; then
    "$build/bin/talvero-make-station" "$station"
  fi
  export TALVERO_CONFIG_DIR="$station/config"
  cd "$station/root/STATION/BACKUP"
  # The sample station's answers pass the operator check of the start-up.
  if [ $batch -eq 1 ] && [ ${#args[@]} -eq 0 ]; then args=(--answers "$station/start.answers" start); fi
fi
if [ $batch -eq 1 ]; then
  if [ ${#args[@]} -eq 0 ]; then args=(start); fi
  exec "$build/bin/talvero-batch" "${args[@]}"
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  # No display: windows nobody can see would wait for ever on the first
  # question. Show what the program does through the headless driver.
  echo "run.sh: no display (neither DISPLAY nor WAYLAND_DISPLAY is set): the desktop program cannot open."
  echo "run.sh: running a scripted month on a sample station headless instead; each dialog is one line."
  exec bash "$repo/scripts/demo.sh" "$build"
fi
exec "$build/bin/talvero" "${args[@]}"
