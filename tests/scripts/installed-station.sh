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
source "$source_dir/tests/scripts/station-steps.sh"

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

station_sample "$bin/talvero-make-station"

for dir in "$bin" /tmp; do
  case "$dir/" in "$station/"* | "$floppy/"*) fail "$dir lies on a drive of the table" ;; esac
done

batch=(env -u TMPDIR TALVERO_CONFIG_DIR="$config" "$bin/talvero-batch")
# Each step on a diskette of its own.
disk() { mkdir -p "$work/media/$1" && echo "medium A: $work/media/$1"; }

# 1. Save: results and raw data onto the diskette in A:.
station_run idBackUp $'month 2004-03\nok\nyes\nok'
check_saved "$floppy"

# Saved files lose ARCHIVE (0x20) in user.DOSATTRIB.
mark=$(getfattr --only-values -n user.DOSATTRIB "$station/DATA/0403/0403010A.ST1" 2>/dev/null)
(( (mark & 0x20) == 0 )) || fail "a saved file still carries ARCHIVE ($mark)"

# 2. Create the month's archives in C:\ARCHIVE\2004, then copy them onto
# another diskette.
station_run idBackupZip $'month 2004-03\nyes\n'"$(disk zip1)"$'\nok\nok'
archives="$station/ARCHIVE/2004"
check_archived "$archives" "$work/media/zip1/2004"

# 3. Copy to diskette (Архив ZIP → На съемный диск) onto a third one.
station_run idZIPCopy $'month 2004-03\n'"$(disk zip2)"$'\nok\nyes\nok'
check_copied "$work/media/zip2/2004"

# 4. Delete the raw data (into the trash).
station_run idRemoveRaw $'ok\ntext 27612\nmonth 2004-03\nyes\nyes'
check_raw_deleted trash

# The journal (Windows-1251, CR LF) tells each step.
check_journal "$archives/200403.LOG"

# The temporary folder stood in for /tmp inside the program folder.
[ -d "$station/BACKUP/~TEMP" ] || fail "no ~TEMP in the program folder"
echo "installed station: OK"
