#!/usr/bin/env bash
# Installs what is needed, builds, and runs the program's main job: the
# desktop program `talvero` (under Xvfb when there is no display). Without
# a configured station (no $TALVERO_CONFIG_DIR and no ~/.config/talvero),
# a sample station is generated under build/sample-station and used.
#
#   scripts/run.sh                      the desktop program
#   scripts/run.sh --batch [ARGS...]    the headless driver talvero-batch
#                                       (default: the start-up only)
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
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
  # No display: the windows open on a virtual one (nobody sees them; use
  # --batch for a headless run that prints its dialogs).
  exec xvfb-run -a "$build/bin/talvero" "${args[@]}"
fi
exec "$build/bin/talvero" "${args[@]}"
