#!/usr/bin/env bash
# Installs what is needed, builds everything and runs every test: once as built for
# use, once under AddressSanitizer and UndefinedBehaviorSanitizer (clang, which also
# builds the fuzz targets and gives each a short smoke run); ends with the number of
# skipped tests and the reason of each.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
jobs="$(nproc)"

# The demo shares build/; tests are switched on whatever an earlier configuration said.
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DILVANE_BUILD_TESTS=ON
cmake --build build -j"$jobs"
rm -f build/ctest-junit.xml
(cd build && ctest --output-on-failure -j"$jobs" --timeout 300 --output-junit "$PWD/ctest-junit.xml")

bash scripts/sanitize.sh

# Every test of either pass that did not run, with its reason (the GTEST_SKIP message, or
# the last line a skipped script printed): a skip never passes for green unnoticed.
python3 scripts/skipped_tests.py gcc=build/ctest-junit.xml sanitizers=build-asan/ctest-junit.xml
# The closing line stays ctest's own, the one of the last pass.
{ grep -h "tests passed, .* tests failed out of" build-asan/ctest.log || true; } | tail -n 1
