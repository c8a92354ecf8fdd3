#!/usr/bin/env bash
# The Windows edition on a station in a Wine prefix: C:\STATION in the
# prefix's drive C:, the diskette drive A: a folder per diskette that Wine
# takes for a floppy drive, the settings of docs/example-config. Saves,
# creates the month's archives, copies them to diskette and deletes the raw
# data through talvero-batch.exe, and checks files, archives (unzip -t), the
# Recycle Bin and the journal.
#
#   wine-station.sh SOURCE_DIR WIN_BIN_DIR MAKE_STATION
# Runs in the Wine session of its caller (WINEPREFIX set, wineboot done).
set -euo pipefail
source_dir=$(realpath "$1")
bin=$(realpath "$2")
make_station=$(realpath "$3")
source "$source_dir/tests/scripts/station-steps.sh"
: "${WINEPREFIX:?wine-station: run inside a Wine session}"

work=$(mktemp -d "${TMPDIR:-/tmp}/talvero-wine-station.XXXXXX")
trap 'rm -rf "$work"' EXIT
drive_c="$WINEPREFIX/drive_c"
station="$drive_c/STATION"
config="$drive_c/TALVERO"
mkdir -p "$station/RESULT" "$station/DATA" "$station/BACKUP" "$config"
cp "$source_dir"/docs/example-config/AE_STN.INI "$source_dir"/docs/example-config/TALVERO.INI "$config/"

station_sample "$make_station"

# A: is a floppy drive; each step gets a diskette of its own (the operator
# changes it in the drive, so the link is changed between the runs).
wine reg add 'HKLM\Software\Wine\Drives' /v a: /d floppy /f >/dev/null 2>&1
wineserver -w
disk() {
  mkdir -p "$work/media/$1"
  ln -sfn "$work/media/$1" "$WINEPREFIX/dosdevices/a:"
}

batch=(wine "$bin/talvero-batch.exe" --config-dir 'C:\TALVERO')
# Wine starts a program slowly: each run has a longer limit.
run() { station_run "$1" "$2" 300; }

# 1. Save: results and raw data onto the diskette in A:.
disk save
run idBackUp $'month 2004-03\nok\nyes\nok'
check_saved "$work/media/save"
# Each saved file carries its mark in the machine's store.
marks=$(ls "$drive_c/ProgramData/Talvero/SavedMarks" | wc -l)
[ "$marks" -ge $((results + raw)) ] || fail "only $marks saved marks for $((results + raw)) saved files"

# 2. Create the month's archives in C:\ARCHIVE\2004, then copy them onto
# another diskette.
disk zip1
run idBackupZip $'month 2004-03\nyes\nok\nok'
check_archived "$drive_c/ARCHIVE/2004" "$work/media/zip1/2004"

# 3. Copy to diskette (Архив ZIP → На съемный диск) onto a third one.
disk zip2
run idZIPCopy $'month 2004-03\nok\nyes\nok'
check_copied "$work/media/zip2/2004"

# 4. Delete the raw data: the shell sends it to the Recycle Bin, which Wine
# keeps in the desktop's trash.
run idRemoveRaw $'ok\ntext 27612\nmonth 2004-03\nyes\nyes'
check_raw_deleted "Recycle Bin"

# The journal (Windows-1251, CR LF, in the station's ARCHIVE folder) tells each step.
check_journal "$station/ARCHIVE/2004/200403.LOG"
echo "wine station: OK"
