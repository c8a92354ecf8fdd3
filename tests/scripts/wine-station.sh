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
fail() { echo "FAILED: $*" >&2; exit 1; }
: "${WINEPREFIX:?wine-station: run inside a Wine session}"

work=$(mktemp -d "${TMPDIR:-/tmp}/talvero-wine-station.XXXXXX")
trap 'rm -rf "$work"' EXIT
drive_c="$WINEPREFIX/drive_c"
station="$drive_c/STATION"
config="$drive_c/TALVERO"
mkdir -p "$station/RESULT" "$station/DATA" "$station/BACKUP" "$config"
cp "$source_dir"/docs/example-config/AE_STN.INI "$source_dir"/docs/example-config/TALVERO.INI "$config/"

# Ten days of March 2004 from the sample generator: a diskette holds them.
"$make_station" "$work/sample" --months 1 --last-month 2004-03 >/dev/null
for half in RESULT DATA; do
  mkdir -p "$station/$half/0403"
  cp -p "$work/sample/root/STATION/$half/0403"/04030* "$station/$half/0403/"
done
results=$(ls "$station/RESULT/0403" | wc -l)
raw=$(ls "$station/DATA/0403" | wc -l)

# A: is a floppy drive; each step gets a diskette of its own (the operator
# changes it in the drive, so the link is changed between the runs).
wine reg add 'HKLM\Software\Wine\Drives' /v a: /d floppy /f >/dev/null 2>&1
wineserver -w
disk() {
  mkdir -p "$work/media/$1"
  ln -sfn "$work/media/$1" "$WINEPREFIX/dosdevices/a:"
}

run() {
  local command=$1 answers=$2
  local out="$work/$command.out" status=0
  printf 'ok\ntext 27612\n%s\n' "$answers" |
    (cd "$station/BACKUP" && XDG_DATA_HOME="$work/home" \
      timeout 300 wine "$bin/talvero-batch.exe" --config-dir 'C:\TALVERO' --answers - "$command") \
    >"$out" 2>&1 || status=$?
  sed "s/^/  $command: /" "$out"
  [ $status -eq 0 ] || fail "$command exited with $status"
  ! grep -q '^NOANSWER\|^BADANSWER\|^ERROR' "$out" || fail "$command: a dialog went wrong"
}

# 1. Save: results and raw data onto the diskette in A:.
disk save
run idBackUp $'month 2004-03\nok\nyes\nok'
grep -q 'Сохранение файлов ПО ВЕРГА:OK' "$work/idBackUp.out" || fail "saving did not end OK"
floppy="$work/media/save"
[ "$(ls "$floppy/RESULT/0403" | wc -l)" -eq "$results" ] || fail "results missing on the diskette"
[ "$(ls "$floppy/DATA/0403" | wc -l)" -eq "$raw" ] || fail "raw data missing on the diskette"
cmp -s "$station/DATA/0403/0403010A.ST1" "$floppy/DATA/0403/0403010A.ST1" || fail "a saved copy differs"
# Each saved file carries its mark in the machine's store.
marks=$(ls "$drive_c/ProgramData/Talvero/SavedMarks" | wc -l)
[ "$marks" -ge $((results + raw)) ] || fail "only $marks saved marks for $((results + raw)) saved files"

# 2. Create the month's archives in C:\ARCHIVE\2004, then copy them onto
# another diskette.
disk zip1
run idBackupZip $'month 2004-03\nyes\nok\nok'
grep -q 'Создание архива ZIP:OK' "$work/idBackupZip.out" || fail "creating the archives did not end OK"
archives="$drive_c/ARCHIVE/2004"
for zip in 200403RES.ZIP 200403RAW.ZIP; do
  unzip -tq "$archives/$zip" || fail "$zip does not test"
  cmp -s "$archives/$zip" "$work/media/zip1/2004/$zip" || fail "$zip on the diskette differs"
done
[ "$(unzip -Z1 "$archives/200403RAW.ZIP" | wc -l)" -eq "$raw" ] || fail "raw archive incomplete"
grep -qx 'RESULT/0403/0403010A.RE1' <<<"$(unzip -Z1 "$archives/200403RES.ZIP")" || fail "stored names wrong"

# 3. Copy to diskette (Архив ZIP → На съемный диск) onto a third one.
disk zip2
run idZIPCopy $'month 2004-03\nok\nyes\nok'
for zip in 200403RES.ZIP 200403RAW.ZIP; do
  unzip -tq "$work/media/zip2/2004/$zip" || fail "$zip copied to the diskette does not test"
done

# 4. Delete the raw data: the shell sends it to the Recycle Bin, which Wine
# keeps in the desktop's trash.
run idRemoveRaw $'ok\ntext 27612\nmonth 2004-03\nyes\nyes'
grep -q 'Удаление "сырых" данных:OK' "$work/idRemoveRaw.out" || fail "deleting the raw data did not end OK"
[ -z "$(ls -A "$station/DATA/0403")" ] || fail "raw data left in DATA/0403"
[ "$(ls "$station/RESULT/0403" | wc -l)" -eq "$results" ] || fail "results touched"
[ "$(ls "$work/home/Trash/files" | wc -l)" -ge 1 ] || fail "nothing in the Recycle Bin"

# The journal (Windows-1251, CR LF, in the station's ARCHIVE folder) tells each step.
journal=$(iconv -f CP1251 -t UTF-8 "$station/ARCHIVE/2004/200403.LOG")
for step in 'Сохранение результатов зондирования' 'Удаление "сырых" данных'; do
  grep -qF "$step" <<<"$journal" || fail "the journal does not tell \"$step\""
done
echo "wine station: OK"
