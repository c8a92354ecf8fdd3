#!/usr/bin/env bash
# An installed talvero on a station set up as the README says: the example
# configuration of docs/example-config (only the host folders of its two
# drives changed), programs and /tmp on no drive of the table. Runs save,
# create archive, copy to diskette and delete raw data through the
# installed talvero-batch and checks files, marks, journal and archives.
#
#   installed-station.sh SOURCE_DIR BIN_DIR   programs installed in BIN_DIR
set -euo pipefail
source_dir=$(realpath "$1")
bin=$(realpath "$2")
fail() { echo "FAILED: $*" >&2; exit 1; }

work=$(mktemp -d "${TALVERO_TEST_WORK:-$source_dir}/.installed-station.XXXXXX")
trap 'rm -rf "$work"' EXIT
station="$work/srv/station"
floppy="$work/media/floppy"
config="$work/config"

# The station as the README sets it up.
mkdir -p "$station/RESULT" "$station/DATA" "$station/BACKUP" "$floppy" "$config"
cp "$source_dir"/docs/example-config/*.INI "$config/"
sed -i "s|^Path=/srv/station|Path=$station|; s|^Path=/media/floppy|Path=$floppy|" "$config/DRIVES.INI"
grep -q "^Path=$station\$" "$config/DRIVES.INI" && grep -q "^Path=$floppy\$" "$config/DRIVES.INI" ||
  fail "the example's drive table does not name /srv/station and /media/floppy"

# Ten days of March 2004 from the sample generator: a diskette holds them.
"$bin/talvero-make-station" "$work/sample" --months 1 --last-month 2004-03 >/dev/null
for half in RESULT DATA; do
  mkdir -p "$station/$half/0403"
  cp -p "$work/sample/root/STATION/$half/0403"/04030* "$station/$half/0403/"
done
rm -rf "$work/sample"
results=$(ls "$station/RESULT/0403" | wc -l)
raw=$(ls "$station/DATA/0403" | wc -l)

for dir in "$bin" /tmp; do
  case "$dir/" in "$station/"* | "$floppy/"*) fail "$dir lies on a drive of the table" ;; esac
done

run() {
  local command=$1 answers=$2
  local out="$work/$command.out" status=0
  printf 'ok\ntext 27612\n%s\n' "$answers" |
    (cd "$station/BACKUP" && env -u TMPDIR TALVERO_CONFIG_DIR="$config" XDG_DATA_HOME="$work/home" \
      timeout 120 "$bin/talvero-batch" --answers - "$command") >"$out" 2>&1 || status=$?
  sed "s/^/  $command: /" "$out"
  [ $status -eq 0 ] || fail "$command exited with $status"
  ! grep -q '^NOANSWER\|^BADANSWER\|^ERROR' "$out" || fail "$command: a dialog went wrong"
}
# Each step on a diskette of its own.
disk() { mkdir -p "$work/media/$1" && echo "medium A: $work/media/$1"; }

# 1. Save: results and raw data onto the diskette in A:.
run idBackUp $'month 2004-03\nok\nyes\nok'
grep -q 'Сохранение файлов ПО ВЕРГА:OK' "$work/idBackUp.out" || fail "saving did not end OK"
[ "$(ls "$floppy/RESULT/0403" | wc -l)" -eq "$results" ] || fail "results missing on the diskette"
[ "$(ls "$floppy/DATA/0403" | wc -l)" -eq "$raw" ] || fail "raw data missing on the diskette"
cmp -s "$station/DATA/0403/0403010A.ST1" "$floppy/DATA/0403/0403010A.ST1" || fail "a saved copy differs"

# Saved files lose ARCHIVE (0x20) in user.DOSATTRIB.
mark=$(getfattr --only-values -n user.DOSATTRIB "$station/DATA/0403/0403010A.ST1" 2>/dev/null)
(( (mark & 0x20) == 0 )) || fail "a saved file still carries ARCHIVE ($mark)"

# 2. Create the month's archives in C:\ARCHIVE\2004, then copy them onto
# another diskette.
run idBackupZip $'month 2004-03\nyes\n'"$(disk zip1)"$'\nok\nok'
grep -q 'Создание архива ZIP:OK' "$work/idBackupZip.out" || fail "creating the archives did not end OK"
archives="$station/ARCHIVE/2004"
for zip in 200403RES.ZIP 200403RAW.ZIP; do
  unzip -tq "$archives/$zip" || fail "$zip does not test"
  cmp -s "$archives/$zip" "$work/media/zip1/2004/$zip" || fail "$zip on the diskette differs"
done
[ "$(unzip -Z1 "$archives/200403RAW.ZIP" | wc -l)" -eq "$raw" ] || fail "raw archive incomplete"
grep -qx 'RESULT/0403/0403010A.RE1' <<<"$(unzip -Z1 "$archives/200403RES.ZIP")" || fail "stored names wrong"

# 3. Copy to diskette (Архив ZIP → На съемный диск) onto a third one.
run idZIPCopy $'month 2004-03\n'"$(disk zip2)"$'\nok\nyes\nok'
for zip in 200403RES.ZIP 200403RAW.ZIP; do
  unzip -tq "$work/media/zip2/2004/$zip" || fail "$zip copied to the diskette does not test"
done

# 4. Delete the raw data (into the trash).
run idRemoveRaw $'ok\ntext 27612\nmonth 2004-03\nyes\nyes'
grep -q 'Удаление "сырых" данных:OK' "$work/idRemoveRaw.out" || fail "deleting the raw data did not end OK"
[ -z "$(ls -A "$station/DATA/0403")" ] || fail "raw data left in DATA/0403"
[ "$(ls "$station/RESULT/0403" | wc -l)" -eq "$results" ] || fail "results touched"
[ "$(ls "$work/home/Trash/files" | wc -l)" -ge 1 ] || fail "nothing in the trash"

# The journal (Windows-1251, CR LF) tells each step.
journal=$(iconv -f CP1251 -t UTF-8 "$archives/200403.LOG")
for step in 'Сохранение результатов зондирования' 'Удаление "сырых" данных'; do
  grep -qF "$step" <<<"$journal" || fail "the journal does not tell \"$step\""
done
[ "$(head -c 2000 "$archives/200403.LOG" | grep -c $'\r$')" -ge 1 ] || fail "the journal's lines do not end in CR LF"

# The temporary folder stood in for /tmp inside the program folder.
[ -d "$station/BACKUP/~TEMP" ] || fail "no ~TEMP in the program folder"
echo "installed station: OK"
