#!/usr/bin/env bash
# Runs the Windows edition's tests (test_windows.exe and test_wingui.exe of
# build-win/, built by scripts/build-windows.sh) under Wine, in a Wine
# session of its own (scripts/wine-session.sh): a fresh prefix, an X display
# and a virtual desktop, all removed afterwards; then the menu commands'
# scenario tables through talvero-batch.exe (test_scenarios.exe,
# tests/scripts/wine-scenarios.sh) and a station in the prefix's C: run
# through talvero-batch.exe (tests/scripts/wine-station.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build=${TALVERO_WIN_BUILD_DIR:-build-win}
[ -e "$build/bin/test_windows.exe" ] || { echo "test-windows: build first (scripts/build-windows.sh)" >&2; exit 1; }

# ZipDll.dll of both builds exports exactly the two entry points under
# their plain names; the 32-bit one (which Wine here cannot run) is checked
# this way only.
check_exports() {
  local dll=$1 format=$2 names
  [ -e "$dll" ] || { echo "test-windows: $dll missing" >&2; return 1; }
  x86_64-w64-mingw32-objdump -f "$dll" | grep -q "file format $format" ||
    { echo "test-windows: $dll is not $format" >&2; return 1; }
  names=$(x86_64-w64-mingw32-objdump -p "$dll" | sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' |
          sed -n -E 's/^[[:space:]]+\[ *[0-9]+\] //p' | sort | tr '\n' ' ')
  [ "$names" = "GetZipDllVersion ZipDllExec " ] ||
    { echo "test-windows: $dll exports: $names" >&2; return 1; }
  echo "test-windows: $dll ($format) exports GetZipDllVersion ZipDllExec"
}
check_exports "$build/bin/ZipDll.dll" pei-x86-64
check_exports "${TALVERO_WIN32_BUILD_DIR:-build-win32}/bin/ZipDll.dll" pei-i386

# A Wine session of its own: fresh prefix, an X display (Xvfb) and a Wine
# virtual desktop for the desktop front end's windows.
source scripts/wine-session.sh
wine_session_start
# The tests find ZipDll.dll beside the program, as the system does.
cd "$build/bin"
wine test_windows.exe "$@"
# The desktop front end's windows, answered by the tests as an operator would.
wine test_wingui.exe
cd "$root"

# The menu commands' scenario tables, each step through talvero-batch.exe
# (before the station below, which keeps C:\STATION).
bash tests/scripts/wine-scenarios.sh "$build/bin"

# A station in the prefix's C: run through talvero-batch.exe, with a
# floppy drive A:. Its sample data comes from the Linux build's
# talvero-make-station ($TALVERO_BUILD_DIR, built by scripts/test.sh).
# The programs come from the package, unpacked as a station installs it
# into C:\Program Files\Talvero, so a file missing from it shows here.
package=("$build"/talvero-*-windows-x86_64.zip)
[ -e "${package[0]}" ] || { echo "test-windows: no package in $build (scripts/build-windows.sh makes it)" >&2; exit 1; }
installed="$WINEPREFIX/drive_c/Program Files/Talvero"
unzip -q "${package[0]}" -d "$installed.unpacked"
mv "$installed.unpacked"/talvero-* "$installed"
listing=$(cd "$installed" && find . -type f | sort | tr '\n' ' ')
[ "$listing" = "./README.md ./ZipDll.dll ./example-config/AE_STN.INI ./example-config/TALVERO.INI ./talvero-batch.exe ./talvero-zip.exe ./talvero.exe ./talvero_platform.dll " ] ||
  { echo "test-windows: the package holds: $listing" >&2; exit 1; }
echo "test-windows: ${package[0]##*/} holds the programs, their DLLs and the sample settings"
make_station=${TALVERO_BUILD_DIR:-build}/bin/talvero-make-station
if [ -x "$make_station" ]; then
  bash tests/scripts/wine-station.sh . "$installed" "$make_station"
else
  echo "test-windows: $make_station missing: build the Linux edition first (scripts/build.sh)" >&2
  exit 1
fi
