# Sourced by the station scripts (installed-station.sh on Linux,
# wine-station.sh under Wine): the sample station, the run of one menu
# command through the driver with the operator's answers, and the checks of
# the saving, archiving, copying and deleting steps that both editions
# must pass alike. The caller sets `work` (its temporary folder, the run's
# outputs and the trash's home go there), `station` (the station's host
# folder) and `batch` (the driver program as an array, with what it needs
# before its own options).

fail() { echo "FAILED: $*" >&2; exit 1; }

# station_sample MAKE_STATION: ten days of March 2004 from the sample
# generator (a diskette holds them) in the station's RESULT and DATA;
# sets `results` and `raw` to how many files each holds.
station_sample() {
  "$1" "$work/sample" --months 1 --last-month 2004-03 >/dev/null
  local half
  for half in RESULT DATA; do
    mkdir -p "$station/$half/0403"
    cp -p "$work/sample/root/STATION/$half/0403"/04030* "$station/$half/0403/"
  done
  rm -rf "$work/sample"
  results=$(ls "$station/RESULT/0403" | wc -l)
  raw=$(ls "$station/DATA/0403" | wc -l)
}

# station_run COMMAND ANSWERS [TIMEOUT]: the menu command through the
# driver in the station's program folder, the operator check answered
# first; its output shown and kept in $work/COMMAND.out.
station_run() {
  local command=$1 answers=$2 seconds=${3:-120}
  local out="$work/$command.out" status=0
  printf 'ok\ntext 27612\n%s\n' "$answers" |
    (cd "$station/BACKUP" && XDG_DATA_HOME="$work/home" timeout "$seconds" "${batch[@]}" --answers - "$command") \
    >"$out" 2>&1 || status=$?
  sed "s/^/  $command: /" "$out"
  [ $status -eq 0 ] || fail "$command exited with $status"
  ! grep -q '^NOANSWER\|^BADANSWER\|^ERROR' "$out" || fail "$command: a dialog went wrong"
}

# check_saved FLOPPY: the saving ended OK and the diskette holds every file.
check_saved() {
  local floppy=$1
  grep -q 'Сохранение файлов ПО ВЕРГА:OK' "$work/idBackUp.out" || fail "saving did not end OK"
  [ "$(ls "$floppy/RESULT/0403" | wc -l)" -eq "$results" ] || fail "results missing on the diskette"
  [ "$(ls "$floppy/DATA/0403" | wc -l)" -eq "$raw" ] || fail "raw data missing on the diskette"
  cmp -s "$station/DATA/0403/0403010A.ST1" "$floppy/DATA/0403/0403010A.ST1" || fail "a saved copy differs"
}

# check_archived ARCHIVES DISKETTE: the month's two archives in ARCHIVES
# test whole, hold every raw file under its stored name, and their copies
# in DISKETTE are the same.
check_archived() {
  local archives=$1 diskette=$2 zip
  grep -q 'Создание архива ZIP:OK' "$work/idBackupZip.out" || fail "creating the archives did not end OK"
  for zip in 200403RES.ZIP 200403RAW.ZIP; do
    unzip -tq "$archives/$zip" || fail "$zip does not test"
    cmp -s "$archives/$zip" "$diskette/$zip" || fail "$zip on the diskette differs"
  done
  [ "$(unzip -Z1 "$archives/200403RAW.ZIP" | wc -l)" -eq "$raw" ] || fail "raw archive incomplete"
  grep -qx 'RESULT/0403/0403010A.RE1' <<<"$(unzip -Z1 "$archives/200403RES.ZIP")" || fail "stored names wrong"
}

# check_copied DISKETTE: both archives copied there test whole.
check_copied() {
  local zip
  for zip in 200403RES.ZIP 200403RAW.ZIP; do
    unzip -tq "$1/$zip" || fail "$zip copied to the diskette does not test"
  done
}

# check_raw_deleted BIN_NAME: the raw data went into the trash (named
# BIN_NAME in the failure), the results stayed.
check_raw_deleted() {
  grep -q 'Удаление "сырых" данных:OK' "$work/idRemoveRaw.out" || fail "deleting the raw data did not end OK"
  [ -z "$(ls -A "$station/DATA/0403")" ] || fail "raw data left in DATA/0403"
  [ "$(ls "$station/RESULT/0403" | wc -l)" -eq "$results" ] || fail "results touched"
  [ "$(ls "$work/home/Trash/files" | wc -l)" -ge 1 ] || fail "nothing in the $1"
}

# check_journal LOG: the journal (Windows-1251, CR LF) tells each step.
check_journal() {
  local journal step
  journal=$(iconv -f CP1251 -t UTF-8 "$1")
  for step in 'Сохранение результатов зондирования' 'Удаление "сырых" данных'; do
    grep -qF "$step" <<<"$journal" || fail "the journal does not tell \"$step\""
  done
  [ "$(head -c 2000 "$1" | grep -c $'\r$')" -ge 1 ] || fail "the journal's lines do not end in CR LF"
}
