#!/usr/bin/env bash
# Runs the Windows edition's tests (test_windows.exe and test_wingui.exe of
# build-win/, built by scripts/build-windows.sh) under Wine, in a Wine
# session of its own (scripts/wine-session.sh): a fresh prefix, an X display
# and a virtual desktop, all removed afterwards; then the menu commands'
# scenario tables through talvero-batch.exe (test_scenarios.exe,
# tests/scripts/wine-scenarios.sh); then the packages: the portable ZIP's
# listing, and the setup program installed silently, a station in the
# prefix's C: run through the installed talvero-batch.exe
# (tests/scripts/wine-station.sh), and its uninstaller.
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

# The two packages hold one folder: the programs, their DLLs, the icon and
# the sample settings.
fail() { echo "test-windows: $*" >&2; exit 1; }
folder="README.md ZipDll.dll example-config/AE_STN.INI example-config/TALVERO.INI talvero-batch.exe talvero-zip.exe talvero.exe talvero.ico talvero_platform.dll"
package=("$build"/talvero-*-windows-x86_64.zip)
[ -e "${package[0]}" ] || fail "no package in $build (scripts/build-windows.sh makes it)"
listing=$(zipinfo -1 "${package[0]}" | grep -v '/$' | sed 's|^[^/]*/||' | sort | tr '\n' ' ')
[ "$listing" = "$folder " ] || fail "${package[0]##*/} holds: $listing"
echo "test-windows: ${package[0]##*/} holds the programs, their DLLs, the icon and the sample settings"

# The setup program, as a station runs it: silently (/S) into the prefix's
# C:\Program Files\Talvero, with its Start-menu entry and its entry in
# "Programs and Features"; then a station's month through the installed
# talvero-batch.exe (its sample data from the Linux build's
# talvero-make-station, $TALVERO_BUILD_DIR, built by scripts/test.sh), so a
# file missing from the package shows here; then its uninstaller, silently,
# takes away every file it installed.
setup=("$build"/talvero-*-windows-x86_64-setup.exe)
[ -e "${setup[0]}" ] || fail "no setup program in $build (scripts/build-windows.sh makes it)"
make_station=${TALVERO_BUILD_DIR:-build}/bin/talvero-make-station
[ -x "$make_station" ] || fail "$make_station missing: build the Linux edition first (scripts/build.sh)"
drive_c="$WINEPREFIX/drive_c"
installed="$drive_c/Program Files/Talvero"
menu="$drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Тальвира"
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Talvero'
files_of_prefix() { (cd "$drive_c" && find . -type f | sort); }
files_of_prefix >"$WINEPREFIX/files-before"
# Wine would copy the Start-menu entries into this machine's own desktop
# menus (winemenubuilder): the session keeps them in its prefix.
WINEDLLOVERRIDES="$WINEDLLOVERRIDES;winemenubuilder.exe=d" wine "$(winepath -w "${setup[0]}")" /S ||
  fail "the setup program failed"
wineserver -w
files_of_prefix | comm -13 "$WINEPREFIX/files-before" - >"$WINEPREFIX/files-installed"
expected=$( (for file in $folder Uninstall.exe; do echo "./Program Files/Talvero/$file"; done
             echo "./ProgramData/Microsoft/Windows/Start Menu/Programs/Тальвира/Тальвира.lnk"
             echo "./ProgramData/Microsoft/Windows/Start Menu/Programs/Тальвира/Uninstall.lnk") | sort)
[ "$(cat "$WINEPREFIX/files-installed")" = "$expected" ] ||
  fail "the setup program installed: $(tr '\n' ' ' <"$WINEPREFIX/files-installed")"
# The entry starts the desktop program with the program's icon.
shortcut=$(tr -d '\0' <"$menu/Тальвира.lnk")
grep -q 'talvero\.exe' <<<"$shortcut" && grep -q 'Talvero\\talvero\.ico' <<<"$shortcut" ||
  fail "the Start-menu entry does not start talvero.exe with talvero.ico"
# (reg query prints the Russian name in the console's code page; an
# exported key is UTF-16.)
wine reg export "$uninstall_key" "$(winepath -w "$WINEPREFIX/uninstall.reg")" /y >/dev/null 2>&1 ||
  fail "no entry in Programs and Features"
registered=$(iconv -f UTF-16 -t UTF-8 "$WINEPREFIX/uninstall.reg" | tr -d '\r')
for value in '"DisplayName"="Тальвира [0-9.]*"' \
             '"UninstallString"="\\"C:\\\\Program Files\\\\Talvero\\\\Uninstall.exe\\""' \
             '"DisplayIcon"="C:\\\\Program Files\\\\Talvero\\\\talvero.ico"'; do
  grep -qx "$value" <<<"$registered" || fail "Programs and Features: no $value in $registered"
done
echo "test-windows: ${setup[0]##*/} installed the programs, the Start-menu entry and the uninstaller"

bash tests/scripts/wine-station.sh . "$installed" "$make_station"

wine "$(winepath -w "$installed/Uninstall.exe")" /S || fail "the uninstaller failed"
# The uninstaller goes on from a copy of itself in the temporary folder.
wineserver -w
left=$(files_of_prefix | comm -12 "$WINEPREFIX/files-installed" -)
[ -z "$left" ] || fail "the uninstaller left: $left"
[ ! -e "$installed" ] && [ ! -e "$menu" ] || fail "the uninstaller left the program's or the Start menu's folder"
! wine reg query "$uninstall_key" >/dev/null 2>&1 || fail "the uninstaller left its entry in Programs and Features"
echo "test-windows: the uninstaller removed every file the setup program installed"
