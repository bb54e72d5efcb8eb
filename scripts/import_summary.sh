#!/usr/bin/env bash
# Prints a short human summary of an import folder after a run: every table file
# (*.pef) with its row count, every update file ("Update *.PDU") with the rows of each
# of its sections, the pictures under "Extracted Photos" and, when given, the time
# the run took. It only reads the folder; the run's own lines are left as they were.
#
#   import_summary.sh [--seconds=S] [--photos-before=N] FOLDER
#
# --seconds        the run's elapsed time, printed as given
# --photos-before  how many pictures the folder held before the run, to tell how
#                  many the run converted (a picture is converted once per folder)
set -euo pipefail
export LC_ALL=C

seconds=""
photos_before=""
folder=""
for arg in "$@"; do
  case "$arg" in
    --seconds=*) seconds="${arg#--seconds=}" ;;
    --photos-before=*) photos_before="${arg#--photos-before=}" ;;
    -*) echo "import_summary.sh: unknown option $arg" >&2; exit 2 ;;
    *) folder="$arg" ;;
  esac
done
if [ -z "$folder" ] || [ ! -d "$folder" ]; then
  echo "usage: import_summary.sh [--seconds=S] [--photos-before=N] FOLDER" >&2
  exit 2
fi

# One line of a listing: a name, then its row count lined up under the others.
row_line() {
  local unit="rows"
  [ "$2" -eq 1 ] && unit="row"
  printf '    %-28s %7d %s\n' "$1" "$2" "$unit"
}

# The sections of an update file: after "// Import Files and Headers" each table is a
# "// name" line, its column line, its rows and a "*" line; the timing block ends it.
update_sections() {
  tr -d '\r' <"$1" | awk '
    /^\/\/ Import Files and Headers$/ { body = 1; next }
    !body { next }
    ended { next }
    state == 0 && /^\/\/  Timing/ { ended = 1; next }
    state == 0 && /^\/\/ / { name = substr($0, 4); state = 1; next }
    state == 1 { state = 2; count = 0; next }
    state == 2 && $0 == "*" { printf "%s\t%d\n", name, count; state = 0; next }
    state == 2 { count++ }'
}

echo "Summary"
echo "  Import folder: $folder"

shopt -s nullglob
tables=("$folder"/*.pef)
if [ ${#tables[@]} -eq 0 ]; then
  echo "  Table files:   none"
else
  echo "  Table files:   ${#tables[@]}"
  for f in "${tables[@]}"; do
    row_line "$(basename "$f")" "$(wc -l <"$f")"
  done
fi

updates=("$folder"/Update\ *.PDU)
if [ ${#updates[@]} -eq 0 ]; then
  echo "  Update file:   none"
fi
for f in "${updates[@]}"; do
  echo "  Update file:   $(basename "$f")"
  sections="$(update_sections "$f")"
  if [ -z "$sections" ]; then
    echo "    no sections"
  else
    while IFS=$'\t' read -r name count; do
      row_line "$name" "$count"
    done <<<"$sections"
  fi
done

photos="$folder/Extracted Photos"
if [ ! -d "$photos" ]; then
  echo "  Photos:        none"
else
  total=$(find "$photos" -type f | wc -l)
  parts=""
  for sub in "$photos"/*/; do
    parts+="${parts:+, }$(basename "$sub") $(find "$sub" -type f | wc -l)"
  done
  line="$total in Extracted Photos"
  [ -n "$parts" ] && line+=" ($parts)"
  if [ -n "$photos_before" ]; then
    line+=", $((total - photos_before)) converted by this run"
  fi
  echo "  Photos:        $line"
fi

if [ -n "$seconds" ]; then
  echo "  Time taken:    $seconds s"
fi
