#!/usr/bin/env bash
# A month on a sample station, headless: saves March 2004 onto the
# diskettes, creates the month's ZIP archives, deletes the raw data and
# shows where the month is kept, each step through talvero-batch with
# scripted answers; every dialog is printed as a line. For machines without a display (scripts/run.sh calls it there).
#
#   scripts/demo.sh [BUILD_DIR]
set -euo pipefail
build=$(realpath "${1:-${TALVERO_BUILD_DIR:-build}}")
demo="$build/demo-station"
bin="$build/bin"

# A fresh station each time, so the demonstration can be repeated.
rm -rf "$demo"
"$bin/talvero-make-station" "$demo" --months 1 --last-month 2004-03 >/dev/null
# A month of raw data (2.3 MB) does not fit a 1.44 MB diskette: the demo's
# drive A: takes larger media.
sed -i '/^Capacity=/d' "$demo/config/DRIVES.INI"
# Deleted files go to a trash of the demo's own, not the user's.
export XDG_DATA_HOME="$demo/home/.local/share"
disk1="$demo/media/disk1"
disk2="$demo/media/disk2"

# Runs one menu command with the answers given; never waits for anyone (a
# missing answer is refused and reported, and a run is cut off after two
# minutes).
step() {
  local title=$1 command=$2 answers=$3
  echo
  echo "=== $title ($command)"
  local status=0
  printf '%s\n' "$answers" |
    (cd "$demo/root/STATION/BACKUP" &&
      timeout 120 "$bin/talvero-batch" --config-dir "$demo/config" --answers - "$command") || status=$?
  echo "--- exit status $status"
}

start=$'ok\ntext 27612'
step "Сохранить → На съемный диск: results on diskette 1, raw data on diskette 2" idBackUp \
  "$start"$'\nmonth 2004-03\nok\nyes\nmedium A: '"$disk2"$'\nok'
step "Сохранить → Архив ZIP → Создать" idBackupZip \
  "$start"$'\nmonth 2004-03\nyes\nok\nok'
step "Удалить → \"Сырые\" данные" idRemoveRaw \
  "$start"$'\nok\ntext 27612\nmonth 2004-03\nyes\nyes'
step "Месяц → Где хранится…: the register's copies, deletions and media" idWhereKept \
  "$start"$'\nmonth 2004-03'

cat <<EOT

The results are in $demo:
  station (C:)          $demo/root   (RESULT/0403, DATA/0403 now without raw data)
  archives and journal  $demo/root/STATION/ARCHIVE/2004   (200403RES.ZIP, 200403RAW.ZIP, 200403.LOG)
  diskettes (A:)        $disk1, $disk2
  deleted raw data      the demo's trash, $XDG_DATA_HOME/Trash
Check an archive with:  unzip -t $demo/root/STATION/ARCHIVE/2004/200403RES.ZIP
To open the desktop program, run scripts/run.sh on a machine with a display
(a desktop session, or ssh -X from one); scripts/run.sh --batch runs the
headless driver by hand.
EOT
