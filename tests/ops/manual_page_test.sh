#!/usr/bin/env bash
# The manual page renders without a warning and names every command and every option
# the usage text offers, so that it cannot fall behind the parameters.
#   manual_page_test.sh BINARY BUILD_DIR SOURCE_DIR
set -euo pipefail
binary=$1
page=$3/doc/ilvane-bridge.1
command -v groff >/dev/null || { echo "groff is not installed" >&2; exit 77; }
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

warnings=$(groff -man -ww -z -Tutf8 "$page" 2>&1 || echo "groff failed")
[ -z "$warnings" ] || fail "groff: $warnings"
[ "$(groff -man -Tutf8 "$page" 2>/dev/null | wc -l)" -gt 100 ] || fail "the page renders to almost nothing"

for command in help params defaults test run version check; do
  grep -qx "\.B $command" "$page" || fail "the command $command is not described"
done

# The usage text goes to standard error; its switches read "[--key]", its options "[--key=value]".
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
keys=$( (HOME="$home" "$binary" help 2>&1 >/dev/null || true) | sed -n 's/^ *\[--\([A-Za-z]*\)\(=value\)\{0,1\}\]$/\1/p')
[ "$(wc -w <<<"$keys")" -gt 20 ] || fail "the usage text lists only: $keys"
for key in $keys; do
  grep -qF -- "\\-\\-$key" "$page" || fail "the option --$key is not described"
done

if [ "$failures" -gt 0 ]; then
  echo "$failures failure(s)" >&2
  exit 1
fi
echo "manual page checked: $(wc -w <<<"$keys") options"
