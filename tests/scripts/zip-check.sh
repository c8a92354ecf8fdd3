#!/bin/sh
# The host's Info-ZIP check of an archive that the Windows scenario program
# (test_scenarios.exe, under Wine) made, asked from inside Wine
# (tests/support/win32/HostCheck.h): the verdict goes into a file, "ok" and
# the entry names (zipinfo -1), or "failed" and unzip's words.
#   zip-check.sh WINDOWS_ARCHIVE WINDOWS_RESULT
archive=$(winepath -u "$1")
result=$(winepath -u "$2")
if words=$(unzip -tqq "$archive" 2>&1); then
  { echo ok; zipinfo -1 "$archive"; } > "$result.part"
else
  { echo failed; echo "$words"; } > "$result.part"
fi
mv "$result.part" "$result"
