#!/usr/bin/env bash
# Runs the Windows edition's tests (test_windows.exe of build-win/, built by
# scripts/build-windows.sh) under Wine, in a Wine prefix of its own made
# fresh in a temporary folder and removed afterwards.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${TALVERO_WIN_BUILD_DIR:-build-win}
[ -e "$build/bin/test_windows.exe" ] || { echo "test-windows: build first (scripts/build-windows.sh)" >&2; exit 1; }
prefix=$(mktemp -d "${TMPDIR:-/tmp}/talvero-wine.XXXXXX")
trap 'wineserver -k >/dev/null 2>&1 || true; rm -rf "$prefix"' EXIT
export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
wineboot --init >/dev/null 2>&1
# The tests find ZipDll.dll beside the program, as the system does.
cd "$build/bin"
wine test_windows.exe "$@"
