#!/bin/sh
# The host's Info-ZIP check of an archive that the Windows scenario program
# (test_scenarios.exe, under Wine) made: Wine starts this by `start /unix`,
# which hands back neither output nor exit status, so the verdict goes into
# a file: "ok" and the entry names (zipinfo -1), or "failed" and unzip's
# words. Its path is given to the program as TALVERO_ZIP_CHECKER.
#   zip-check.sh WINDOWS_ARCHIVE WINDOWS_RESULT
archive=$(winepath -u "$1")
result=$(winepath -u "$2")
if words=$(unzip -tqq "$archive" 2>&1); then
  { echo ok; zipinfo -1 "$archive"; } > "$result.part"
else
  { echo failed; echo "$words"; } > "$result.part"
fi
mv "$result.part" "$result"
