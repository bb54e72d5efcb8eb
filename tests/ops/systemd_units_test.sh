#!/usr/bin/env bash
# The example systemd units pass "systemd-analyze verify" without a word: no unknown
# key, no bad specifier, timers that find their service. The programs they start are
# pointed at the built bridge and the district runner of the source tree, since
# verify checks that they exist.
#   systemd_units_test.sh BINARY BUILD_DIR SOURCE_DIR
set -euo pipefail
binary=$1
source_dir=$3
command -v systemd-analyze >/dev/null || { echo "systemd-analyze is not installed" >&2; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

units=$source_dir/packaging/examples/systemd
rewrite() {
  sed -e "s|/usr/bin/ilvane-bridge|$binary|" \
    -e "s|/usr/local/sbin/ilvane-district|$source_dir/packaging/examples/ilvane-district|" "$1" >"$2"
}
# A template is verified through an instance of it: school 12.
rewrite "$units/ilvane-bridge@.service" "$work/ilvane-bridge@12.service"
rewrite "$units/ilvane-bridge@.timer" "$work/ilvane-bridge@12.timer"
rewrite "$units/ilvane-district.service" "$work/ilvane-district.service"
rewrite "$units/ilvane-district.timer" "$work/ilvane-district.timer"

cd "$work"
set +e
output=$(systemd-analyze verify --man=no ./ilvane-bridge@12.service ./ilvane-bridge@12.timer \
  ./ilvane-district.service ./ilvane-district.timer 2>&1)
result=$?
set -e
if [ "$result" -ne 0 ] || [ -n "$output" ]; then
  echo "FAIL: systemd-analyze verify ended with $result:" >&2
  echo "$output" >&2
  exit 1
fi
echo "units checked"
