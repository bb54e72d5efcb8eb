#!/usr/bin/env bash
# Packs the already-built tree with CPack's DEB generator, checks the control fields,
# the contents and what lintian says, unpacks the package into a scratch root with
# dpkg -x and runs the bridge from there.
#   package_test.sh BINARY BUILD_DIR SOURCE_DIR
set -euo pipefail
build_dir=$2
source_dir=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

if ! cpack -G DEB --config "$build_dir/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log" >&2
  exit 1
fi
debs=("$work"/out/ilvane-bridge_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || { echo "FAIL: no single package in $work/out" >&2; exit 1; }
deb=${debs[0]}
echo "package: $(basename "$deb")"

field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = ilvane-bridge ] || fail "Package is '$(field Package)'"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "Architecture is '$(field Architecture)'"
[ -n "$(field Version)" ] || fail "no Version"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
[ "$(field Section)" = education ] || fail "Section is '$(field Section)'"
depends=$(field Depends)
echo "Depends: $depends"
for needed in libqt6core6 libqt6xml6 libodbc2 libsqlite3-0; do
  [[ ", $depends" == *", $needed "* || ", $depends," == *", $needed,"* ]] || fail "Depends lacks $needed"
done
# Every shared library the binary loads comes from a package the package depends on
# (Magick++ joins the list by itself once the photo export links it).
dpkg -x "$deb" "$work/root"
binary="$work/root/usr/bin/ilvane-bridge"
# dpkg knows a library under the path its package installed, which merged /usr may
# have turned into another spelling of the same file.
owner_of() {
  local path=$1 candidate
  for candidate in "$path" "$(readlink -f "$path")" "${path#/usr}" "/usr${path#/usr}" \
    "$(readlink -f "$path" | sed 's|^/usr||')"; do
    dpkg-query -S "$candidate" 2>/dev/null | head -n1 | cut -d: -f1 && return 0
  done
  return 1
}
while read -r library; do
  # awk reads to the end: leaving early would give ldconfig a broken pipe, which pipefail
  # and set -e turn into a silent end of the test.
  path=$(ldconfig -p | awk -v lib="$library" '$1 == lib && !found { print $NF; found = 1 }')
  [ -n "$path" ] || { fail "$library is not known to ldconfig"; continue; }
  owner=$(owner_of "$path") || { fail "no package holds $path"; continue; }
  [[ ", $depends," == *", $owner "* || ", $depends," == *", $owner,"* ]] ||
    fail "$library comes from $owner, which Depends does not name"
done < <(objdump -p "$binary" | awk '$1 == "NEEDED" { print $2 }')

# Debian's own checker: no error and no warning (its informational tags, such as the
# texts of the message lines it takes for misspellings, are left to be read).
if command -v lintian >/dev/null 2>&1; then
  lintian --fail-on error,warning "$deb" >"$work/lintian.log" 2>&1 ||
    fail "lintian: $(grep -E '^[EW]: ' "$work/lintian.log" || cat "$work/lintian.log")"
else
  fail "lintian is not installed (scripts/install-deps.sh installs it)"
fi
changelog_version=$(zcat "$work/root/usr/share/doc/ilvane-bridge/changelog.gz" 2>/dev/null | sed -n '1s/^ilvane-bridge (\([^)]*\)).*/\1/p')
[ "$changelog_version" = "$(field Version)" ] ||
  fail "the changelog's top entry is for '$changelog_version', the package is $(field Version)"
cmp -s "$work/root/usr/share/doc/ilvane-bridge/copyright" "$source_dir/packaging/debian/copyright" ||
  fail "the copyright file differs from packaging/debian/copyright"

# Contents: the binary, the manual page, the README and the examples, all root's.
contents=$(dpkg-deb --contents "$deb")
for path in ./usr/bin/ilvane-bridge ./usr/share/man/man1/ilvane-bridge.1.gz \
  ./usr/share/doc/ilvane-bridge/README.md.gz \
  ./usr/share/doc/ilvane-bridge/copyright ./usr/share/doc/ilvane-bridge/changelog.gz \
  ./usr/share/doc/ilvane-bridge/examples/systemd/ilvane-bridge@.service \
  ./usr/share/doc/ilvane-bridge/examples/systemd/ilvane-bridge@.timer \
  ./usr/share/doc/ilvane-bridge/examples/systemd/ilvane-district.service \
  ./usr/share/doc/ilvane-bridge/examples/systemd/ilvane-district.timer \
  ./usr/share/doc/ilvane-bridge/examples/ilvane-district \
  ./usr/share/doc/ilvane-bridge/examples/school.conf \
  ./usr/share/doc/ilvane-bridge/examples/district.list; do
  grep -q " $path\$" <<<"$contents" || fail "the package lacks $path"
done
awk '$2 != "root/root" { print }' <<<"$contents" | grep . && fail "files not owned by root/root"
grep -q '^-rwxr-xr-x .* ./usr/bin/ilvane-bridge$' <<<"$contents" || fail "the binary is not mode 0755"
grep -q '^-rwxr-xr-x .* ./usr/share/doc/ilvane-bridge/examples/ilvane-district$' <<<"$contents" ||
  fail "the district runner is not mode 0755"
awk '$1 ~ /^-/ && $NF !~ /(bin\/ilvane-bridge|examples\/ilvane-district)$/ && $1 != "-rw-r--r--" { print }' \
  <<<"$contents" | grep . && fail "data files not mode 0644"
zcat "$work/root/usr/share/man/man1/ilvane-bridge.1.gz" | cmp -s - "$source_dir/doc/ilvane-bridge.1" ||
  fail "the manual page differs from doc/ilvane-bridge.1"
zcat "$work/root/usr/share/doc/ilvane-bridge/README.md.gz" | cmp -s - "$source_dir/README.md" ||
  fail "the README differs from README.md"
objdump -h "$binary" | grep -q '\.debug_info' && fail "the binary is not stripped"

# The unpacked bridge runs: its version line, and the status file of --path.
mkdir "$work/home"
set +e
HOME="$work/home" "$binary" version --path="$work/status" >"$work/stdout" 2>"$work/stderr"
result=$?
set -e
[ "$result" -eq 0 ] || fail "version ended with $result: $(cat "$work/stderr")"
version_line=$(grep $'^version\t' "$work/stdout" || true)
[[ "$version_line" == $'version\tilvane\t'* ]] || fail "no version line: $(cat "$work/stdout")"
echo "$version_line"
grep -q 'Succeeded' "$work/status/Data ExtractorStatus.tmp" || fail "no status file from the unpacked bridge"
[ ! -s "$work/stderr" ] || fail "standard error: $(cat "$work/stderr")"

if [ "$failures" -gt 0 ]; then
  echo "$failures failure(s)" >&2
  exit 1
fi
echo "package checked"
