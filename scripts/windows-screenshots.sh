#!/usr/bin/env bash
# The Windows desktop program (talvero.exe of build-win/) under Wine, on an
# X display of its own (scripts/wine-session.sh), in a sample station: it
# shows its operator check, the script answers it as the operator would
# (keys through xdotool), opens the menu, the month dialog and the About
# window, ends the program with Alt+X and saves a PNG of each window
# (windows-*.png in docs/, or the folder given).
#   scripts/windows-screenshots.sh [FOLDER]
# The station comes from the Linux build's talvero-make-station
# ($TALVERO_BUILD_DIR, default build/); the Windows build is
# $TALVERO_WIN_BUILD_DIR (default build-win/). Tools: xwd, netpbm, xdotool
# (scripts/install-windows-deps.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
win_build=$(realpath "${TALVERO_WIN_BUILD_DIR:-build-win}")
linux_build=$(realpath "${TALVERO_BUILD_DIR:-build}")
out=$(realpath -m "${1:-docs}")
[ -e "$win_build/bin/talvero.exe" ] || { echo "windows-screenshots: build first (scripts/build-windows.sh)" >&2; exit 1; }
[ -x "$linux_build/bin/talvero-make-station" ] ||
  { echo "windows-screenshots: $linux_build/bin/talvero-make-station missing (scripts/build.sh)" >&2; exit 1; }
mkdir -p "$out"

source scripts/wine-session.sh
wine_session_start 640x400

# The sample station at C:\STATION on Wine's drive C:, its configuration in
# C:\TALVERO, its diskette drive A:.
"$linux_build/bin/talvero-make-station" "$WINEPREFIX/sample" --months 1 --last-month 2004-03 >/dev/null
mv "$WINEPREFIX/sample/root/STATION" "$WINEPREFIX/drive_c/STATION"
mv "$WINEPREFIX/sample/config" "$WINEPREFIX/drive_c/TALVERO"
ln -sfn "$WINEPREFIX/sample/media/disk1" "$WINEPREFIX/dosdevices/a:"

screen() { xwd -root -silent | md5sum; }
# Waits until the screen has changed from $shown and then shows the same
# twice a quarter of a second apart: the window the last keys opened is
# drawn (an edit field's blinking caret allows no longer a wait).
settle() {
  local last="" now ticks=0 same=0
  while [ $ticks -lt 120 ]; do
    sleep 0.25
    ticks=$((ticks + 1))
    now=$(screen)
    [ "$now" != "$shown" ] || continue
    if [ "$now" = "$last" ]; then
      same=$((same + 1))
      [ $same -lt 1 ] || { shown=$now; return 0; }
    else
      same=0
    fi
    last=$now
  done
  echo "windows-screenshots: nothing new on the screen after $1" >&2
  return 1
}
# The windows on the desktop, cropped to them with a margin of the desktop.
shot() {
  xwd -root -silent | xwdtopnm 2>/dev/null | pnmcrop -bg-corner=bottomright -margin=6 2>/dev/null |
    pnmtopng > "$out/$1.png"
  echo "wrote $out/$1.png"
}
keys() { sleep 0.5; xdotool key --delay 150 "$@"; }

xdotool mousemove 639 399  # no hint pops up where the pointer rests
shown=$(screen)
(cd "$WINEPREFIX/drive_c/STATION/BACKUP" && exec wine "$win_build/bin/talvero.exe" --config-dir 'C:\TALVERO') &
program=$!

settle "the start"                         # the main window, then the operator check's warning
# Wine places its pointer mid-screen until it sees the pointer move, and a
# hint pops up where it rests: moved now, while Wine's desktop is up, into
# the corner no window reaches.
xdotool mousemove 638 398 mousemove 639 399
sleep 2; shown=""; settle "the warning"    # (Cancel is its default button)
shot windows-operator-check
keys shift+Tab Return; settle "OK"         # the station index is asked
sleep 0.5; xdotool type --delay 80 27612; keys Return
settle "the station index"                 # the main window
shot windows-main-window
keys F10 Down Right; settle "the menu"     # Месяц, Сохранить open
shot windows-menu
keys Return; settle "На съемный диск"      # its month dialog
shot windows-month-dialog
keys Escape; settle "the month refused"
keys F10 Right Return; settle "О программе"
shot windows-about-window
keys Escape; settle "the About window closed"
keys alt+x
wait $program || { echo "windows-screenshots: talvero.exe ended with status $?" >&2; exit 1; }
