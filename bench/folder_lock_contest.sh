#!/usr/bin/env bash
# Two commands started at the same moment into one import folder, ROUNDS times (20 by
# default): each round exactly one may run, the other must be refused with the folder
# lock's error line within one second, and the folder must end as one run on its own
# leaves it. (Other commands meeting a run are tested, deterministically, by the cli
# tests FolderLockCli.*.)
#   bench/folder_lock_contest.sh [BINARY] [ROUNDS]
# Exit code 0 when every round met the goal, 1 otherwise.
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
binary=${1:-$source_dir/build/ilvane-bridge}
rounds=${2:-20}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME="$work/home" TZ=UTC LC_ALL=C
mkdir -p "$HOME"

python3 "$source_dir/tools/make_ilvane_db.py" --out "$work/db/school.db" --odbcini "$work/db/odbc.ini" \
  --dsn IlvaneContest --schools 1 --students 200 --days 20 --seed 3 >/dev/null
export ODBCINI="$work/db/odbc.ini"
run_args() { echo "run --dsn=IlvaneContest --user=reader --pwd=s3cret --school=1 --path=$1/"; }

# The folder without what names its process or its own path: the log copy, the lock file.
listing() {
  (cd "$1" && find . -path ./ilvane-bridge.lock -prune -o -name '*.log' -prune -o -type f -print0 |
    sort -z | xargs -0 -r sha256sum | sed "s|$1|<folder>|g")
}

# Every run of a round starts the same second (the clock is stopped there by libfaketime),
# so the update file's name and the status stamps match those of the single run.
faketime_lib=
for dir in /usr/lib/*-linux-gnu/faketime /usr/lib/faketime /usr/local/lib/faketime; do
  [ -f "$dir/libfaketime.so.1" ] && faketime_lib=$dir/libfaketime.so.1 && break
done
[ -n "$faketime_lib" ] || { echo "libfaketime is not installed" >&2; exit 1; }
bridge() { LD_PRELOAD=$faketime_lib FAKETIME="2026-12-13 10:00:00" "$binary" "$@"; }

# shellcheck disable=SC2046
bridge $(run_args "$work/single") >/dev/null 2>&1 || { echo "the single run failed" >&2; exit 1; }
expected=$(listing "$work/single")

# Both commands wait on one FIFO, held open by this script from before they start, and
# are released together by one line each.
contender() {  # barrier, result file, command words...
  local barrier=$1 result=$2
  shift 2
  (
    exec 3>&-
    read -r _ <"$barrier"
    start=$(date +%s%N)
    set +e
    bridge "$@" >"$result.out" 2>"$result.err"
    code=$?
    echo "$code $((($(date +%s%N) - start) / 1000000))" >"$result"
  ) &
}

failures=0
slowest=0
for ((round = 1; round <= rounds; round++)); do
  folder=$work/round-$round
  barrier=$work/barrier-$round
  mkfifo "$barrier"
  exec 3<>"$barrier"
  # shellcheck disable=SC2046
  contender "$barrier" "$work/a-$round" $(run_args "$folder")
  # shellcheck disable=SC2046
  contender "$barrier" "$work/b-$round" $(run_args "$folder")
  printf '\n\n' >&3
  wait
  exec 3>&-
  read -r code_a ms_a <"$work/a-$round"
  read -r code_b ms_b <"$work/b-$round"
  verdict=ok
  refused_ms=-1
  if [ "$code_a" = 0 ] && [ "$code_b" = 1 ] && grep -q "Folder Lock Error" "$work/b-$round.err"; then
    refused_ms=$ms_b
  elif [ "$code_a" = 1 ] && [ "$code_b" = 0 ] && grep -q "Folder Lock Error" "$work/a-$round.err"; then
    refused_ms=$ms_a
  else
    verdict="not exactly one ran (exit codes $code_a and $code_b)"
  fi
  if [ "$refused_ms" -ge 1000 ]; then verdict="refused only after $refused_ms ms"; fi
  if [ "$verdict" = ok ] && [ "$(listing "$folder")" != "$expected" ]; then
    verdict="the folder differs from a single run's"
  fi
  ((refused_ms > slowest)) && slowest=$refused_ms
  printf 'round %2d: exit codes %s (%s ms) and %s (%s ms), refused after %s ms: %s\n' "$round" "$code_a" \
    "$ms_a" "$code_b" "$ms_b" "$refused_ms" "$verdict"
  [ "$verdict" = ok ] || failures=$((failures + 1))
done
echo "$((rounds - failures)) of $rounds rounds met the goal; slowest refusal $slowest ms"
[ "$failures" -eq 0 ]
