#!/usr/bin/env bash
# The demo's closing summary, read from import folders laid down by hand: table files
# with their row counts (no header line, CR LF ends), the sections of an update file,
# the photos, the time; and what it says about a folder that holds none of them.
#   import_summary_test.sh BINARY BUILD_DIR SOURCE_DIR
set -euo pipefail
summary=$3/scripts/import_summary.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
expect() { # name, expected text, actual text
  if [ "$2" != "$3" ]; then
    echo "FAIL: $1" >&2
    diff <(echo "$2") <(echo "$3") >&2 || true
    failures=$((failures + 1))
  fi
}

# A full folder: three table files, the import index (not a table), an update file
# with three sections, and photos of which one was there before the run.
full="$work/import folder"
mkdir -p "$full/Extracted Photos/Students" "$full/Extracted Photos/Staff"
printf '1\tAdams\r\n2\tBaker\r\n3\tClark\r\n' >"$full/Students.pef"
: >"$full/Empty.pef"
printf 'only\trow\r\n' >"$full/One.pef"
printf '// index\r\n#include "Students.pef"\r\n' >"$full/Ilvane.PDE"
slash=$(printf '/%.0s' $(seq 91))
{
  printf '%s\r\n// Kestrelle Data Extractor for Ilvane\r\n// Data Extractor\r\n%s\r\n\r\n' "$slash" "$slash"
  printf '#pragma update "20261213100000"\r\n\r\n#pragma creator "ilvane" "4.1.1.1"\r\n\r\n'
  printf '%s\r\n// Import Files and Headers\r\n//\r\n\r\n' "$slash"
  printf '// Daily Attendance\r\nDAttStdRef\tDAttDate\r\n10001\t12/01/2026\r\n10002\t12/01/2026\r\n*\r\n\r\n'
  printf '// Period Attendance\r\nPAttStdRef\tPAttDate\r\n*\r\n\r\n'
  printf '// Attendance Codes\r\nCode\tName\r\nA\tAbsent\r\n*\r\n\r\n'
  printf '//  Timing \r\n//  Start: 10:00:00\r\n//  End: 10:00:02\r\n//  Difference: 0:00:02\r\n\r\n'
} >"$full/Update 20261213100000.PDU"
touch "$full/Extracted Photos/Students/10001.jpg" "$full/Extracted Photos/Students/10002.jpg" \
  "$full/Extracted Photos/Staff/7.jpg"

expect "full folder" "Summary
  Import folder: $full
  Table files:   3
    Empty.pef                          0 rows
    One.pef                            1 row
    Students.pef                       3 rows
  Update file:   Update 20261213100000.PDU
    Daily Attendance                   2 rows
    Period Attendance                  0 rows
    Attendance Codes                   1 row
  Photos:        3 in Extracted Photos (Staff 1, Students 2), 2 converted by this run
  Time taken:    2.5 s" "$(bash "$summary" --seconds=2.5 --photos-before=1 "$full")"

# An update file from a run that found no changed attendance, and no photos folder.
quiet="$work/quiet"
mkdir -p "$quiet"
{
  printf '%s\r\n// Import Files and Headers\r\n//\r\n\r\n' "$slash"
  printf '//  Timing \r\n//  Start: 10:00:00\r\n//  End: 10:00:00\r\n//  Difference: 0:00:00\r\n\r\n'
} >"$quiet/Update 20261214100000.PDU"
expect "no sections" "Summary
  Import folder: $quiet
  Table files:   none
  Update file:   Update 20261214100000.PDU
    no sections
  Photos:        none" "$(bash "$summary" "$quiet")"

# An empty folder.
mkdir "$work/empty"
expect "empty folder" "Summary
  Import folder: $work/empty
  Table files:   none
  Update file:   none
  Photos:        none" "$(bash "$summary" "$work/empty")"

# Bad calls say so and end with 2.
for args in "" "--nosuch $work/empty" "$work/missing"; do
  set +e
  # shellcheck disable=SC2086 # the words of each case are meant to split
  bash "$summary" $args >/dev/null 2>"$work/err"
  result=$?
  set -e
  [ "$result" -eq 2 ] && [ -s "$work/err" ] || { echo "FAIL: '$args' ended with $result" >&2; failures=$((failures + 1)); }
done

if [ "$failures" -gt 0 ]; then
  echo "$failures failure(s)" >&2
  exit 1
fi
echo "summaries checked"
