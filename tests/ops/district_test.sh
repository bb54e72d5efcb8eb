#!/usr/bin/env bash
# The district runner (packaging/examples/ilvane-district): a real extraction of three
# schools of a generated database, two at a time, the password read from a file; then,
# with a stand-in bridge that records its calls, the bound on parallel runs, a failed
# school, and the lists refused before anything runs.
#   district_test.sh BINARY BUILD_DIR SOURCE_DIR
set -euo pipefail
binary=$1
source_dir=$3
district=$source_dir/packaging/examples/ilvane-district
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME="$work/home"
mkdir -p "$HOME"
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# --- A real district: three schools, each into its own folder (one with a space). ---
python3 "$source_dir/tools/make_ilvane_db.py" --out "$work/db/district.db" --odbcini "$work/db/odbc.ini" \
  --dsn IlvaneDistrict --schools 3 --students 8 --days 3 --seed 5 >/dev/null
export ODBCINI="$work/db/odbc.ini"
password="Dq-district-2026-x"
printf '%s\n' "$password" >"$work/district.pwd"
chmod 600 "$work/district.pwd"
cat >"$work/district.list" <<LIST
# school  import folder
1   $work/import/school 1
2   $work/import/school-2/

3 $work/import/school-3
LIST
set +e
out=$(bash "$district" --jobs=2 --bridge="$binary" --logpath="$work/log" "$work/district.list" -- \
  --dsn=IlvaneDistrict --user=reader --pwdfile="$work/district.pwd" 2>"$work/err")
result=$?
set -e
echo "$out"
[ "$result" -eq 0 ] || fail "the district run ended with $result: $(cat "$work/err")"
[ ! -s "$work/err" ] || fail "standard error: $(cat "$work/err")"
[ "$(head -n1 <<<"$out")" = "ilvane-district: 3 schools, at most 2 at a time" ] || fail "first line: $out"
[ "$(tail -n1 <<<"$out")" = "ilvane-district: all 3 schools succeeded" ] || fail "last line: $out"
for pair in "1|$work/import/school 1" "2|$work/import/school-2" "3|$work/import/school-3"; do
  school=${pair%%|*}
  folder=${pair#*|}
  grep -qx "school $school: succeeded in [0-9]* s ($folder)" <<<"$out" || fail "no success line for school $school"
  for file in Ilvane.PDE Students.pef SchoolConfig.xml; do
    [ -s "$folder/$file" ] || fail "school $school: no $file in $folder"
  done
  grep -q $'\tSucceeded\tSucceeded' "$folder/Data ExtractorStatus.tmp" || fail "school $school: status not Succeeded"
  grep -qx 'bridge_complete' "$work/log/district-$school.out" || fail "school $school: no bridge_complete line"
  ls "$work/log"/Ilvane-*-"$school"-*.log >/dev/null 2>&1 || fail "school $school: no log file in $work/log"
done
# Each school's own data: the three student files differ.
[ "$(md5sum "$work/import/school 1/Students.pef" "$work/import/school-2/Students.pef" \
  "$work/import/school-3/Students.pef" | cut -d' ' -f1 | sort -u | wc -l)" -eq 3 ] ||
  fail "the schools' student files are not each their own"
if grep -rqF -- "$password" "$work/log" "$work/import"; then fail "the password shows in a log or import file"; fi

# --- A stand-in bridge: records its arguments and how many runs were going at once. ---
# Each run is held until FAKE_JOBS runs wait together (or every one of the FAKE_SCHOOLS
# schools has started): the last to arrive releases the others through their FIFOs. A
# runner that keeps its bound thus reaches it at once on any machine, however slowly
# it starts the runs. One that keeps fewer never releases them: rather than hang, a run
# still held after a long wait lets go and marks the state "stuck", and the runs after
# it are not held.
fake="$work/fake-bridge"
cat >"$fake" <<'FAKE'
#!/usr/bin/env bash
state=$FAKE_STATE
school=""
for arg in "$@"; do case "$arg" in --school=*) school=${arg#--school=} ;; esac; done
echo "$*" >"$state/args-$school"
mkfifo "$state/go-$school"
exec 8<>"$state/go-$school" # read-write: neither this run nor the one releasing it waits to open it
release=()
exec 9>"$state/lock"
flock 9
running=$(( $(cat "$state/running" 2>/dev/null || echo 0) + 1 ))
echo "$running" >"$state/running"
[ "$running" -le "$(cat "$state/most" 2>/dev/null || echo 0)" ] || echo "$running" >"$state/most"
started=$(( $(cat "$state/started" 2>/dev/null || echo 0) + 1 ))
echo "$started" >"$state/started"
echo "$school" >>"$state/waiting"
if [ "$(wc -l <"$state/waiting")" -ge "$FAKE_JOBS" ] || [ "$started" -ge "$FAKE_SCHOOLS" ]; then
  mapfile -t release <"$state/waiting"
  : >"$state/waiting"
fi
flock -u 9
if [ "${#release[@]}" -eq 0 ]; then
  if [ -e "$state/stuck" ] || ! read -r -t 60 -u 8 _; then
    flock 9
    if grep -qx "$school" "$state/waiting"; then
      grep -vx "$school" "$state/waiting" >"$state/waiting.new"
      mv "$state/waiting.new" "$state/waiting"
      echo "$school" >>"$state/stuck"
      flock -u 9
    else
      flock -u 9
      read -r -u 8 _ # released meanwhile: its word is on the way
    fi
  fi
else
  for other in "${release[@]}"; do [ "$other" = "$school" ] || echo go >"$state/go-$other"; done
fi
flock 9
echo $(( $(cat "$state/running") - 1 )) >"$state/running"
flock -u 9
echo "start_progress	0"
[ "$school" != "${FAKE_FAIL:-none}" ] || exit 3
FAKE
chmod 755 "$fake"
list_of() { # writes a list of the given school numbers, each its own folder
  local list="$work/list-$RANDOM"
  for school in "$@"; do echo "$school $work/fake/school-$school"; done >"$list"
  echo "$list"
}
run_fake() { # jobs, list, extra words...: sets out, result; FAKE_STATE is fresh
  export FAKE_STATE FAKE_JOBS FAKE_SCHOOLS
  FAKE_STATE=$(mktemp -d -p "$work")
  local jobs=$1 list=$2
  shift 2
  FAKE_JOBS=$jobs
  FAKE_SCHOOLS=$(grep -c . "$list" 2>/dev/null) || FAKE_SCHOOLS=0
  set +e
  out=$(bash "$district" --jobs="$jobs" --bridge="$fake" --logpath="$work/fake-log" "$list" "$@" 2>"$work/err")
  result=$?
  set -e
}

for jobs in 1 2 3; do
  run_fake "$jobs" "$(list_of 1 2 3 4 5 6)" -- --dsn=D --user=U --pwdfile=/etc/x.pwd
  [ "$result" -eq 0 ] || fail "jobs=$jobs: ended with $result: $(cat "$work/err")"
  [ ! -e "$FAKE_STATE/stuck" ] || fail "jobs=$jobs: fewer than $jobs runs at once, never released: $(cat "$FAKE_STATE/stuck")"
  [ "$(cat "$FAKE_STATE/most")" -eq "$jobs" ] || fail "jobs=$jobs: $(cat "$FAKE_STATE/most") runs at once"
  [ "$(ls "$FAKE_STATE"/args-* | wc -l)" -eq 6 ] || fail "jobs=$jobs: not every school ran"
done
[ "$(cat "$FAKE_STATE/args-4")" = "run --school=4 --path=$work/fake/school-4/ --logpath=$work/fake-log/ --dsn=D --user=U --pwdfile=/etc/x.pwd" ] ||
  fail "the bridge was called with: $(cat "$FAKE_STATE/args-4")"

# A failed school is named, the others still run, and the result is 1.
FAKE_FAIL=2 run_fake 2 "$(list_of 1 2 3)"
[ "$result" -eq 1 ] || fail "a failed school: ended with $result"
grep -qx "school 2: failed with result 3 after [0-9]* s; see $work/fake-log/district-2.out" <<<"$out" ||
  fail "no failure line for school 2: $out"
[ "$(tail -n1 <<<"$out")" = "ilvane-district: 1 of 3 schools failed: 2" ] || fail "last line: $out"
[ "$(ls "$FAKE_STATE"/args-* | wc -l)" -eq 3 ] || fail "the other schools did not all run"

# Refused before anything runs: result 2, a reason, no call of the bridge.
refused() { # reason, jobs, list, extra words...
  local reason=$1
  shift
  run_fake "$@"
  if [ "$result" -ne 2 ] || ! grep -qF -- "$reason" "$work/err" || ls "$FAKE_STATE"/args-* >/dev/null 2>&1; then
    fail "expected a refusal ($reason), got $result: $(cat "$work/err")"
  fi
}
shared="$work/shared-list"
printf '1 %s/fake/a\n2 %s/fake/./a/\n' "$work" "$work" >"$shared"
refused "share the import folder" 2 "$shared"
printf '1 %s/fake/a\n1 %s/fake/b\n' "$work" "$work" >"$shared"
refused "school 1 is listed twice" 2 "$shared"
printf '1x %s/fake/a\n' "$work" >"$shared"
refused "the school number must be made of digits: 1x" 2 "$shared"
printf '1 fake/a\n' >"$shared"
refused "must be an absolute path" 2 "$shared"
printf '1\n' >"$shared"
refused "school 1 has no import folder" 2 "$shared"
printf '# nobody\n\n' >"$shared"
refused "no school in" 2 "$shared"
refused "--school=4 is set for each school" 2 "$(list_of 1)" -- --school=4
refused "--jobs must be a whole number above 0" 0 "$(list_of 1)"
refused "cannot read the district list" 2 "$work/no-such-list"

if [ "$failures" -gt 0 ]; then
  echo "$failures failure(s)" >&2
  exit 1
fi
echo "district runner checked"
