#!/bin/sh
# The saved-mark check's archive part (tests/support/archive_holds.py) for
# the Windows scenario program under Wine, asked from inside Wine
# (tests/support/win32/HostCheck.h): the records carry Windows paths, which
# the check converts by winepath; the verdict goes into a file, "ok" and the
# names no archive holds, or "failed" and Python's words.
#   archive-holds-check.sh WINDOWS_RECORDS WINDOWS_RESULT
records=$(winepath -u "$1")
result=$(winepath -u "$2")
holds="$(dirname "$0")/../support/archive_holds.py"
if python3 "$holds" --windows-paths < "$records" > "$result.names" 2> "$result.words"; then
  { echo ok; cat "$result.names"; } > "$result.part"
else
  { echo failed; cat "$result.words"; } > "$result.part"
fi
rm -f "$result.names" "$result.words"
mv "$result.part" "$result"
