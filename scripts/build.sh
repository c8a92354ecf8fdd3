#!/usr/bin/env bash
# Configures and builds the project into build/ (or $TALVERO_BUILD_DIR).
# TALVERO_WARNINGS_AS_ERRORS=ON|OFF, when set, decides whether a compiler
# warning fails the build.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${TALVERO_BUILD_DIR:-build}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  ${TALVERO_WARNINGS_AS_ERRORS:+-DTALVERO_WARNINGS_AS_ERRORS=$TALVERO_WARNINGS_AS_ERRORS} >/dev/null
cmake --build "$build" -j"$(nproc)"
