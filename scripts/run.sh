#!/usr/bin/env bash
# Installs what is needed, builds, and runs the program's main job. Without
# a configured station (no $TALVERO_CONFIG_DIR and no ~/.config/talvero),
# a sample station is generated under build/sample-station and used.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
build=$(realpath "${TALVERO_BUILD_DIR:-build}")
config=${TALVERO_CONFIG_DIR:-${XDG_CONFIG_HOME:-$HOME/.config}/talvero}
args=("$@")
if [ ! -d "$config" ]; then
  station="$build/sample-station"
  if [ ! -d "$station" ]; then
    "$build/bin/talvero-make-station" "$station"
  fi
  export TALVERO_CONFIG_DIR="$station/config"
  cd "$station/root/STATION/BACKUP"
  # The sample station's answers pass the operator check of the start-up.
  if [ ${#args[@]} -eq 0 ]; then args=(--answers "$station/start.answers" start); fi
fi
if [ ${#args[@]} -eq 0 ]; then args=(start); fi
exec "$build/bin/talvero-batch" "${args[@]}"
